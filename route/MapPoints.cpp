#include "route/MapPoints.h"

#include "core/ConversionError.h"
#include "core/GpsFix.h"
#include "core/NmeaReader.h"

namespace kolvanto::route {

namespace {

// Nobody sees a report of the track's reading: every one is answered Ignore.
class QuietReporter : public core::ErrorReporter {
public:
    core::BoxAnswer askAbortOrIgnore(const std::string&) override { return core::BoxAnswer::Ignore; }
};

bool mayNameGga(std::string_view line, const core::RunOptions& options)
{
    return options.gnssReading ? core::namesGnssSentence(line, "GGA") : core::namesGgaOrVtg(line);
}

} // namespace

ReasonColour reasonColour(PointReason reason)
{
    switch (reason) {
    case PointReason::Start:
        return {0x1e, 0x8c, 0x3a}; // green
    case PointReason::Distance:
        return {0x1f, 0x6f, 0xd1}; // blue
    case PointReason::Time:
        return {0x8e, 0x44, 0xad}; // violet
    case PointReason::Direction:
        return {0xe0, 0x7a, 0x10}; // orange
    case PointReason::Stop:
        return {0xc6, 0x28, 0x28}; // red
    case PointReason::AllFixes:
        return {0x00, 0x89, 0x7b}; // teal
    case PointReason::Shape:
        return {0x9e, 0x9d, 0x24}; // olive
    }
    return {};
}

std::string_view reasonKey(PointReason reason)
{
    switch (reason) {
    case PointReason::Start:
        return "start";
    case PointReason::Distance:
        return "distance";
    case PointReason::Time:
        return "time";
    case PointReason::Direction:
        return "turn";
    case PointReason::Stop:
        return "stop";
    case PointReason::AllFixes:
        return "fix";
    case PointReason::Shape:
        return "shape";
    }
    return "fix";
}

std::vector<TrackPoint> logTrack(const std::vector<std::string_view>& log, const core::RunOptions& options)
{
    core::RunOptions reading = options;
    reading.showErrors = false;
    core::GpsFix fix;
    QuietReporter reporter;
    core::NmeaReader reader(fix, reading, reporter);
    std::vector<TrackPoint> track;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!mayNameGga(log[i], reading))
            continue;
        try {
            if (reader.readGga(log[i], index) != core::ReadResult::Taken)
                continue;
        } catch (const core::ConversionError&) {
            continue;
        }
        // A fix without a position field would put a point at 0° 0°.
        if (!core::isValidFix(fix, reading) || fix.latitudeNmea.empty() || fix.longitudeNmea.empty())
            continue;
        track.push_back({static_cast<double>(fix.latitude), static_cast<double>(fix.longitude), index});
    }
    return track;
}

} // namespace kolvanto::route
