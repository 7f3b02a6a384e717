#include "route/RunContext.h"

#include <algorithm>
#include <iterator>

#include "route/GpxDocument.h"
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
      m_reader(fix, options, host), m_format(formatOf(options.format)),
      m_writer(m_format.makeWriter(WriterSetup{options, rules.allFixes, logName})), m_stamps(options),
      m_notesStamps(m_writer->usesDates())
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
    const std::size_t count = m_format.document ? m_pointCount : listingSize();
    if (m_captionSet && m_captionCount == count)
        return;
    m_captionSet = true;
    m_captionCount = count;
    m_host.showProgress(std::string(m_format.captionLabel) + "Routenpunkte := " + std::to_string(m_captionCount),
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

std::string_view RunContext::utcTime()
{
    m_utcTime.clear();
    // The date is that of the latest dated RMC sentence before the fix's GGA line.
    if (m_notesStamps)
        if (const std::optional<core::RmcStamp>& stamp = m_stamps.stampAtMark())
            m_utcTime = gpxTime(*stamp, m_fix.time);
    return m_utcTime;
}

void RunContext::openListing()
{
    if (m_opened)
        return;
    m_opened = true;
    m_writer->open(*this);
}

void RunContext::writePoint(std::string_view pointNumber, std::string_view pointInfo, int distance, PointReason reason,
                            const PointStop* stop, std::string_view turnFrom)
{
    openListing();
    notePoint(reason, listingSize());
    m_writer->writePoint({m_fix, pointNumber, pointInfo, distance, reason, stop, turnFrom, utcTime()}, *this);
    ++m_pointCount;
}

void RunContext::noteTrackFix()
{
    if (m_writer->followsTrack() && core::isValidFix(m_fix, m_options))
        m_writer->addTrackFix(m_fix, utcTime());
}

void RunContext::finishListing()
{
    ListingEnds ends = m_writer->close();
    m_binaryFile = std::move(ends.binaryFile);
    const bool enclosed = !ends.before.empty() || !ends.after.empty();
    if (m_sink) {
        m_sink->finish(std::move(ends.before), std::move(ends.after), m_binaryFile, std::move(ends.lastLine));
    } else {
        if (ends.lastLine && !m_listing.empty())
            m_listing.back() = std::move(*ends.lastLine);
        for (RoutePoint& point : m_points)
            point.listingLine += static_cast<int>(ends.before.size());
        m_listing.insert(m_listing.begin(), std::make_move_iterator(ends.before.begin()),
                         std::make_move_iterator(ends.before.end()));
        m_listing.insert(m_listing.end(), std::make_move_iterator(ends.after.begin()),
                         std::make_move_iterator(ends.after.end()));
    }
    if (enclosed) {
        m_captionSet = false;
        showLineCount();
    }
}

} // namespace kolvanto::route
