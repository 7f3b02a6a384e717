#include "route/RunContext.h"

#include <algorithm>
#include <iterator>

#include "route/ListingFormats.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"

namespace kolvanto::route {

RunContext::RunContext(const std::vector<std::string_view>& log, const core::RuleSettings& rules, core::GpsFix& fix,
                       const core::RunOptions& options, std::vector<std::string>& listing, RouteHost& host,
                       std::string_view logName)
    : m_log(log), m_rules(rules), m_fix(fix), m_options(options), m_listing(listing), m_host(host),
      m_reader(fix, options, host), m_gpx(logName, rules.allFixes)
{
    if (options.format == core::OutputFormat::GPX) {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (std::optional<core::RmcStamp> stamp = core::rmcStamp(log[i], options))
                m_rmcStamps.emplace_back(static_cast<int>(i), std::move(*stamp));
    }
    // Decided once for the whole log: a single good VTG sentence anywhere keeps VTG.
    if (options.gnssReading)
        m_reader.setRmcInPlaceOfVtg(!core::holdsCorrectVtg(log));
}

std::string_view RunContext::line(int index) const
{
    return lineAt(m_log, index);
}

// Without error boxes a line that names neither sentence fails both readers silently, so its
// checksum need not be computed. In the GNSS reading the sentence framed in the line must name
// the kind that the reader asks for.
bool RunContext::passOver(std::string_view text, std::string_view gnssKind) const
{
    if (m_options.showErrors)
        return false;
    if (m_options.gnssReading)
        return !core::namesGnssSentence(text, gnssKind);
    return !core::namesGgaOrVtg(text);
}

core::ReadResult RunContext::readGga(int index)
{
    const std::string_view text = line(index);
    if (passOver(text, "GGA")) {
        // What the GGA reader leaves behind on a line it refuses.
        m_fix.latitudeDecimal.assign(1, '0');
        m_fix.longitudeDecimal.assign(1, '0');
        return core::ReadResult::Refused;
    }
    const core::ReadResult read = m_reader.readGga(text, index);
    if (read == core::ReadResult::Taken)
        m_ggaIndex = index;
    return read;
}

core::ReadResult RunContext::readVtg(int index)
{
    const std::string_view text = line(index);
    if (passOver(text, m_reader.readsRmcInPlaceOfVtg() ? "RMC" : "VTG"))
        return core::ReadResult::Refused;
    return m_reader.readVtg(text, index);
}

bool RunContext::reportLine(std::string_view prefix, int index)
{
    std::string text(prefix);
    text += std::to_string(index);
    text += " erkannt\r";
    text += line(index);
    return m_host.askAbortOrIgnore(text) == core::BoxAnswer::Abort;
}

void RunContext::showLineCount()
{
    // Setting the caption it already shows changes nothing, so a long scan skips those calls.
    const std::size_t count = m_options.format == core::OutputFormat::GPX ? m_gpx.pointCount() : m_listing.size();
    if (m_captionSet && m_captionCount == count)
        return;
    m_captionSet = true;
    m_captionCount = count;
    m_host.showProgress(core::formatLabel(m_options.format) + std::string("Routenpunkte := ") +
                            std::to_string(m_captionCount),
                        m_listing);
}

void RunContext::notePoint(PointReason reason, std::size_t listingLine)
{
    m_points.push_back({static_cast<double>(m_fix.latitude), static_cast<double>(m_fix.longitude), reason,
                        static_cast<int>(listingLine), m_ggaIndex});
}

void RunContext::writePoint(std::string_view pointNumber, std::string_view pointInfo, int distance, PointReason reason,
                            const GpxStop* stop)
{
    // In GPX the listing holds one element line per point until finishListing moves them.
    notePoint(reason, m_listing.size());
    if (m_options.format != core::OutputFormat::GPX) {
        appendPointLines(m_listing, m_fix, m_options, pointNumber, pointInfo, distance);
        return;
    }
    GpxPoint point;
    point.latitude = m_fix.latitude;
    point.longitude = m_fix.longitude;
    point.altitude = m_fix.altitude;
    // The date is that of the latest dated RMC sentence before the point's GGA line.
    const auto after =
        std::ranges::lower_bound(m_rmcStamps, m_ggaIndex, {}, [](const auto& entry) { return entry.first; });
    if (after != m_rmcStamps.begin())
        point.time = gpxTime(std::prev(after)->second, m_fix.time);
    point.number = pointNumber;
    if (m_options.showInfo)
        point.info = pointInfo;
    point.satellites = m_fix.satellites;
    point.hdop = m_fix.hdop;
    if (stop)
        point.stop = *stop;
    m_listing.push_back(m_gpx.add(std::move(point)));
}

void RunContext::finishListing()
{
    if (m_options.format != core::OutputFormat::GPX)
        return;
    std::vector<int> pointLines;
    m_listing = m_gpx.lines(&pointLines);
    for (std::size_t i = 0; i < m_points.size() && i < pointLines.size(); ++i)
        m_points[i].listingLine = pointLines[i];
    m_captionSet = false;
    showLineCount();
}

} // namespace kolvanto::route
