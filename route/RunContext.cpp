#include "route/RunContext.h"

#include <algorithm>
#include <iterator>

#include "route/ListingFormats.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"

namespace kolvanto::route {

namespace {

// Whether any line of the log holds a VTG sentence of any talker with a correct checksum; the
// log is read from its start and left at it.
bool holdsCorrectVtg(LogSource& log)
{
    log.rewind();
    bool holds = false;
    for (int index = 0; !holds && log.hasLine(index); ++index)
        holds = core::isCorrectVtg(log.line(index));
    log.rewind();
    return holds;
}

} // namespace

RunContext::RunContext(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix,
                       const core::RunOptions& options, std::vector<std::string>& listing, ListingSink* sink,
                       RouteHost& host, std::string_view logName)
    : m_log(log), m_rules(rules), m_fix(fix), m_options(options), m_listing(listing), m_sink(sink), m_host(host),
      m_reader(fix, options, host), m_gpx(logName, rules.allFixes), m_stamps(options),
      m_notesStamps(options.format == core::OutputFormat::GPX)
{
    // Decided once for the whole log: a single good VTG sentence anywhere keeps VTG.
    if (options.gnssReading)
        m_reader.setRmcInPlaceOfVtg(!holdsCorrectVtg(log));
}

void RunContext::askHost(int index)
{
    constexpr int kLinesBetweenHostCalls = 4096;
    m_nextHostCall = index + kLinesBetweenHostCalls;
    if (!m_host.keepRunning(index))
        throw RunStopped{};
}

// Every line is read once in order before any later one, so the lines noted are all the lines
// before the next. The lines before index; line() notes the one at index as it reads it.
void RunContext::noteStamps(int index)
{
    for (int i = m_furthestLine + 1; i < index; ++i)
        m_stamps.note(m_log.line(i));
}

bool RunContext::reportLine(std::string_view prefix, int index)
{
    return reportLine(prefix, index, line(index));
}

bool RunContext::reportLine(std::string_view prefix, int index, std::string_view text)
{
    std::string box(prefix);
    box += std::to_string(index);
    box += " erkannt\r";
    box += text;
    return m_host.askAbortOrIgnore(box) == core::BoxAnswer::Abort;
}

void RunContext::showLineCount()
{
    // Setting the caption it already shows changes nothing, so a long scan skips those calls.
    const std::size_t count = m_options.format == core::OutputFormat::GPX ? m_gpx.pointCount() : listingSize();
    if (m_captionSet && m_captionCount == count)
        return;
    m_captionSet = true;
    m_captionCount = count;
    m_host.showProgress(core::formatLabel(m_options.format) + std::string("Routenpunkte := ") +
                            std::to_string(m_captionCount),
                        m_listing);
}

void RunContext::addLine(std::string line)
{
    if (m_sink) {
        m_sink->addLine(std::move(line));
        ++m_sinkLines;
    } else {
        m_listing.push_back(std::move(line));
    }
}

std::size_t RunContext::listingSize() const
{
    return m_sink ? m_sinkLines : m_listing.size();
}

void RunContext::notePoint(PointReason reason, std::size_t listingLine)
{
    // Only a caller that keeps the listing shows a map; a streamed listing keeps nothing per point.
    if (m_sink)
        return;
    m_points.push_back({static_cast<double>(m_fix.latitude), static_cast<double>(m_fix.longitude), reason,
                        static_cast<int>(listingLine), m_ggaIndex});
}

void RunContext::writePoint(std::string_view pointNumber, std::string_view pointInfo, int distance, PointReason reason,
                            const GpxStop* stop)
{
    // In GPX the listing holds one element line per point until finishListing encloses them.
    notePoint(reason, listingSize());
    if (m_options.format != core::OutputFormat::GPX) {
        addLine(pointLine(m_fix, m_options, pointNumber, pointInfo, distance));
        return;
    }
    GpxPoint point;
    point.latitude = m_fix.latitude;
    point.longitude = m_fix.longitude;
    point.altitude = m_fix.altitude;
    // The date is that of the latest dated RMC sentence before the point's GGA line.
    if (const std::optional<core::RmcStamp>& stamp = m_stamps.stampAtMark())
        point.time = gpxTime(*stamp, m_fix.time);
    point.number = pointNumber;
    if (m_options.showInfo)
        point.info = pointInfo;
    point.satellites = m_fix.satellites;
    point.hdop = m_fix.hdop;
    if (stop)
        point.stop = *stop;
    addLine(m_gpx.add(point));
}

void RunContext::finishListing()
{
    if (m_options.format != core::OutputFormat::GPX)
        return;
    std::vector<std::string> before = m_gpx.linesBefore();
    std::vector<std::string> after = m_gpx.linesAfter();
    if (m_sink) {
        m_sink->enclose(std::move(before), std::move(after));
    } else {
        for (RoutePoint& point : m_points)
            point.listingLine += static_cast<int>(before.size());
        m_listing.insert(m_listing.begin(), std::make_move_iterator(before.begin()),
                         std::make_move_iterator(before.end()));
        m_listing.insert(m_listing.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
    }
    m_captionSet = false;
    showLineCount();
}

} // namespace kolvanto::route
