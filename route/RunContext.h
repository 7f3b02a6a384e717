#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GpsFix.h"
#include "core/NmeaReader.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "route/ListingWriter.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"
#include "route/OutputFormats.h"
#include "route/RmcStampTrail.h"
#include "route/RouteFitting.h"
#include "route/fitting/ShapePoints.h"

namespace kolvanto::route {

class RouteHost;
class ListingSink;

// Thrown out of a run whose host said to stop (RouteHost::keepRunning).
struct RunStopped {};

// Thrown out of a run that chooses its shape points as it writes (streamShapes) where more fixes
// lie between two route points than it holds: the run starts over, planned (see followPlan).
struct ShapeStreamFull {};

// What one run works with: the log, the rule settings, the current fix, the options, the listing
// and the host, plus the readers over them and the writer of the options' format. The listing is
// kept in the vector given, or, with a sink, handed to it line by line.
class RunContext : public ListingLines {
public:
    RunContext(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix, const core::RunOptions& options,
               std::vector<std::string>& listing, ListingSink* sink, RouteHost& host, std::string_view logName = {});

    // Whether the log has a line at index. A line once read stays in the log for the run, so
    // only lines beyond those and beyond the ones it holds in memory are asked of the log.
    bool hasLine(int index)
    {
        return (index >= 0 && index <= m_furthestPresentLine) || m_log.holds(index) || m_log.hasLine(index);
    }

    // The log line at index; the index after the last line gives an empty text. Lines are asked
    // for in order (see LogSource). Inline, as the two readers below: a run asks them of every line.
    std::string_view line(int index) { return logLine(index).text(); }

    // The GGA and VTG readers on the line at index.
    [[gnu::always_inline]] core::ReadResult readGga(int index)
    {
        const core::LogLine read = logLine(index);
        if (passOver(read.text(), "GGA")) {
            m_reader.passOverGga();
            return core::ReadResult::Refused;
        }
        const core::ReadResult result = m_reader.readGga(read, index);
        // A GGA line is no RMC line, so the stamps read so far are those of the lines before it.
        if (result == core::ReadResult::Taken) {
            m_stamps.mark();
            m_ggaIndex = index;
        }
        return result;
    }

    [[gnu::always_inline]] core::ReadResult readVtg(int index)
    {
        const core::LogLine read = logLine(index);
        if (passOver(read.text(), m_reader.readsRmcInPlaceOfVtg() ? "RMC" : "VTG"))
            return core::ReadResult::Refused;
        return m_reader.readVtg(read, index);
    }

    // Shows an Abort/Ignore box: prefix, index, " erkannt", CR, the line's text. True on Abort.
    bool reportLine(std::string_view prefix, int index);
    // The same with the line's text given, for a line further back than the log keeps.
    bool reportLine(std::string_view prefix, int index, std::string_view text);

    // Reports the caption "<format label>Routenpunkte := <count>" with the listing: the count is
    // the listing's line count, in a document the number of points.
    void showLineCount();

    // Opens the listing (a table's header): the rule run does so at its start point, the
    // all-fixes mode at once. Opening it again changes nothing.
    void openListing();

    // Makes a point's info text from its number and its distance from the point before.
    class PointInfo {
    public:
        template <typename MakeInfo>
        PointInfo(const MakeInfo& make) // NOLINT: taken from any lambda
            : m_make(&make), m_call([](const void* f, std::string_view number, int distance) {
                  return (*static_cast<const MakeInfo*>(f))(number, distance);
              })
        {
        }
        std::string operator()(std::string_view number, int distance) const { return m_call(m_make, number, distance); }

    private:
        const void* m_make;
        std::string (*m_call)(const void*, std::string_view, int);
    };

    // Hands a route point made from the current fix to the format's writer, opening the listing
    // first: the run numbers it and makes its info text (only with ShowInfo; "-" otherwise).
    // distance: whole metres from the point before; stop is the stop that a stop point ends,
    // turnFrom the course a turn began from (see WrittenPoint). reason: what picked the point.
    // A collecting pass notes the point instead, and a pass that follows a plan writes it only
    // where the plan keeps it (see RouteFitting.h).
    void writePoint(int distance, PointReason reason, PointInfo info, const PointStop* stop = nullptr,
                    std::string_view turnFrom = {});

    // Gives a writer that follows the track the current fix, when it is a valid one. A
    // collecting pass notes the fix in its track; a pass that follows a plan writes the shape
    // point planned on it.
    void noteTrackFix();

    // The route fitting's passes: the fixes whose GGA lines are given (ascending) are left out,
    // neither points nor track; a collecting pass gathers the track and the points instead of
    // writing them; a planned pass writes the plan's points, in parts where it has them.
    void leaveOut(const std::vector<int>& ggaLines);
    bool leavesOutCurrentFix() { return m_leftOut != nullptr && leavesOutFix(); }
    // Whether the run measures its points' distances itself, so that writePoint ignores the one
    // given: a collecting pass or one that follows a plan.
    bool measuresDistances() const { return m_collection != nullptr || m_plan != nullptr; }
    void collectInto(FittingCollection& collection);
    void followPlan(const FittingPlan& plan);
    // The shape rule alone, in one pass: the fixes since the last route point are held, and the
    // shape points between it and the next are written just before the next, as a plan would
    // place them. Not for a writer that follows the track, which takes the fixes as they come.
    void streamShapes(double maxDeviationMetres);
    // The shape points of such a run (nothing for any other).
    const fitting::ShapeStream* shapeStream() const { return m_shapeStream ? &*m_shapeStream : nullptr; }
    // The rules' points the plan removed, for the map, and where each part begins in the log.
    std::vector<RoutePoint> takeRemovedPoints() { return std::move(m_removedPoints); }
    std::vector<int> takePartStartLogLines() { return std::move(m_partStartLogLines); }
    std::vector<std::string> takePartBinaryFiles() { return std::move(m_partBinaryFiles); }
    // The route points written, a joint of two parts counted once.
    std::size_t routePointCount() const { return m_plan ? static_cast<std::size_t>(m_keptCount) : m_pointCount; }

    // Appends a listing line.
    void addLine(std::string line) override;

    // The number of listing lines and of points written so far.
    std::size_t listingSize() const;
    std::size_t pointCount() const { return m_pointCount; }

    // The points written so far, their lines those of the final listing once finishListing has run.
    std::vector<RoutePoint> takePoints() { return std::move(m_points); }

    // The end of the run: the writer closed; a document's head and tail go around the point
    // lines, and the listing is shown.
    void finishListing();

    // A binary format's file, once finishListing has run.
    std::string takeBinaryFile() { return std::move(m_binaryFile); }

    const core::RuleSettings& rules() const { return m_rules; }
    core::GpsFix& fix() { return m_fix; }
    const core::RunOptions& options() const { return m_options; }
    RouteHost& host() { return m_host; }

private:
    // The log line at index with the split the log made of it (see line()).
    core::LogLine logLine(int index)
    {
        if (index >= m_nextHostCall)
            askHost(index);
        const bool fresh = index > m_furthestLine;
        if (fresh) {
            if (m_notesStamps && index > m_furthestLine + 1)
                noteStamps(index);
            m_furthestLine = index;
        }
        const std::optional<core::LogLine> present = m_log.lineIfPresent(index);
        if (!present)
            return {};
        m_furthestPresentLine = std::max(m_furthestPresentLine, index);
        if (fresh && m_notesStamps)
            m_stamps.note(present->text());
        return *present;
    }

    // Without error boxes a line that names neither sentence fails both readers silently, so its
    // checksum need not be computed. In the GNSS reading the sentence framed in the line must name
    // the kind that the reader asks for.
    bool passOver(std::string_view text, std::string_view gnssKind) const
    {
        if (m_options.showErrors)
            return false;
        if (m_options.gnssReading)
            return !core::namesGnssSentence(text, gnssKind);
        return !core::namesGgaOrVtg(text);
    }
    // The lines after the furthest read so far and before index noted for their date stamps.
    void noteStamps(int index);
    // The current fix's UTC time for a writer that uses dates, else empty.
    std::string_view utcTime();
    // The fix a point is written from: the current one, or one held for a shape point.
    struct PointFix {
        const core::GpsFix& fix;
        std::string_view utcTime; // see utcTime()
        int ggaLine;              // the line of its GGA sentence
    };
    PointFix currentFix() { return {m_fix, utcTime(), m_ggaIndex}; }
    // Notes the point the fix gives on the listing line given (see RoutePoint).
    void notePoint(const PointFix& at, PointReason reason, std::size_t listingLine);
    bool leavesOutFix();
    // The parts the plan cuts the route into; 1 without a plan.
    int partCount() const { return m_plan ? static_cast<int>(m_plan->partStarts.size()) + 1 : 1; }
    // Hands the fix's point to the writer, numbered after the points given and with its info
    // text made (ShowInfo), opening the listing first.
    void handToWriter(const PointFix& at, std::size_t pointsBefore, int distance, PointReason reason,
                      const PointInfo& info, const PointStop* stop, std::string_view turnFrom);
    // Writes a point: numbered within its part, its distance from the part's point before.
    void emitPoint(const PointFix& at, PointReason reason, const PointInfo& info, const PointStop* stop,
                   std::string_view turnFrom);
    // A point of a run that streams its shape points: the shape points before it first.
    void writeStreamedPoint(PointReason reason, const PointInfo& info, const PointStop* stop,
                            std::string_view turnFrom);
    void holdFix();
    void writePlannedPoint(PointReason reason, const PointInfo& info, const PointStop* stop, std::string_view turnFrom);
    void collectPoint(PointReason reason, const PointStop* stop);
    void collectFix();
    // Ends the current part and begins the next: within the writer's document, or in a file of
    // its own with a new writer.
    void beginNextPart();
    // A writer's end: the document's head and tail around the lines of the part that began at
    // the listing line given.
    void closeWriter(std::size_t partBegin);
    // Asks the host whether to go on, every few thousand lines; throws RunStopped if not.
    [[gnu::noinline]] void askHost(int index);

    LogSource& m_log;
    const core::RuleSettings& m_rules;
    core::GpsFix& m_fix;
    const core::RunOptions& m_options;
    std::vector<std::string>& m_listing;
    ListingSink* m_sink;
    std::size_t m_sinkLines = 0;
    RouteHost& m_host;
    core::NmeaReader m_reader;
    const FormatRow& m_format;
    std::unique_ptr<ListingWriter> m_writer;
    bool m_opened = false;
    std::size_t m_pointCount = 0;
    std::string m_utcTime;
    std::string m_binaryFile;
    int m_furthestLine = -1;
    int m_furthestPresentLine = -1; // the furthest line read that the log has
    int m_nextHostCall = 0;         // the line at which the host is asked next whether to go on
    // The RMC sentences of the lines read, marked at the last GGA sentence taken.
    RmcStampTrail m_stamps;
    const bool m_notesStamps; // the writer uses dates: every line read is noted for its date stamp
    int m_ggaIndex = -1;      // the line of the last GGA sentence taken
    std::vector<RoutePoint> m_points;
    std::size_t m_captionCount = 0;
    bool m_captionSet = false;
    std::string_view m_logName;
    bool m_enclosed = false; // a writer gave a head or a tail

    // The route fitting (see leaveOut, collectInto, followPlan).
    const std::vector<int>* m_leftOut = nullptr;
    std::size_t m_leftOutCursor = 0;
    FittingCollection* m_collection = nullptr;
    const FittingPlan* m_plan = nullptr;
    int m_trackIndex = -1;         // the track fix noted last
    std::size_t m_ruleOrdinal = 0; // the rules' points so far
    std::size_t m_shapeCursor = 0;
    int m_keptCount = 0;                                 // points written, a joint counted once
    std::size_t m_nextPart = 0;                          // the plan's part start to come
    int m_part = 1;                                      // the part being written
    std::size_t m_partPoints = 0;                        // points of the current part
    std::size_t m_partBegin = 0;                         // its first listing line
    long double m_lastLatitude = 0, m_lastLongitude = 0; // the point written last
    std::vector<RoutePoint> m_removedPoints;
    std::vector<int> m_partStartLogLines;
    std::vector<std::string> m_partBinaryFiles;
    int m_dayBase = 0; // the collection's days counted over midnights
    int m_lastSecondOfDay = -1;

    // The shape points chosen as the run writes (see streamShapes): the fixes held, each as the
    // point it would be written as; slots are reused, the first fixCount() in use.
    struct HeldFix {
        core::GpsFix fix;
        std::string utcTime;
        int ggaLine = -1;
    };
    std::optional<fitting::ShapeStream> m_shapeStream;
    std::vector<HeldFix> m_heldFixes;
};

} // namespace kolvanto::route
