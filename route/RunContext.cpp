#include "route/RunContext.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "core/Arithmetic.h"
#include "route/GpxDocument.h"
#include "route/ListingFormats.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"

namespace kolvanto::route {

namespace {

// Whether any line of the log holds a VTG sentence of any talker with a correct checksum; the
// log is read from its start and left at it.
bool anyCorrectVtg(LogSource& log)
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
      m_notesStamps(m_writer->usesDates()), m_logName(logName)
{
    // Decided once for the whole log: a single good VTG sentence anywhere keeps VTG.
    if (options.gnssReading)
        m_reader.setRmcInPlaceOfVtg(!anyCorrectVtg(log));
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

void RunContext::notePoint(const PointFix& at, PointReason reason, std::size_t listingLine)
{
    // Only a caller that keeps the listing shows a map; a streamed listing keeps nothing per point.
    if (m_sink)
        return;
    m_points.push_back({static_cast<double>(at.fix.latitude), static_cast<double>(at.fix.longitude), reason,
                        static_cast<int>(listingLine), at.ggaLine});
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
    // A route in parts, each in a file of its own: the first part begins with its marker too.
    if (m_part == 1 && partCount() > 1 && !m_writer->holdsParts()) {
        if (m_sink)
            m_sink->beginPart(1, partCount());
        else
            addLine(partMarkerLine(1, partCount()));
        m_partBegin = listingSize();
    }
    m_writer->open(*this);
}

void RunContext::writePoint(int distance, PointReason reason, PointInfo info, const PointStop* stop,
                            std::string_view turnFrom)
{
    if (m_collection) {
        collectPoint(reason, stop);
        return;
    }
    if (m_plan) {
        writePlannedPoint(reason, info, stop, turnFrom);
        return;
    }
    if (m_shapeStream) {
        writeStreamedPoint(reason, info, stop, turnFrom);
        return;
    }
    handToWriter(currentFix(), m_pointCount, distance, reason, info, stop, turnFrom);
}

void RunContext::handToWriter(const PointFix& at, std::size_t pointsBefore, int distance, PointReason reason,
                              const PointInfo& info, const PointStop* stop, std::string_view turnFrom)
{
    openListing();
    notePoint(at, reason, listingSize());
    const std::string number = pointNumberAfter(pointsBefore);
    const std::string text = m_options.showInfo ? info(number, distance) : std::string("-");
    m_writer->writePoint({at.fix, number, text, distance, reason, stop, turnFrom, at.utcTime}, *this);
    ++m_pointCount;
}

void RunContext::noteTrackFix()
{
    // A plain run asks only for a writer that follows the track.
    if (!m_collection && !m_plan && !m_shapeStream && !m_writer->followsTrack())
        return;
    if (!core::isValidFix(m_fix, m_options))
        return;
    if (m_collection) {
        collectFix();
        return;
    }
    if (m_shapeStream) {
        holdFix();
        return;
    }
    if (m_writer->followsTrack())
        m_writer->addTrackFix(m_fix, utcTime());
    if (m_plan) {
        ++m_trackIndex;
        const std::vector<int>& shapes = m_plan->shapeFixes;
        if (m_shapeCursor < shapes.size() && shapes[m_shapeCursor] == m_trackIndex) {
            ++m_shapeCursor;
            const core::GpsFix& fix = m_fix;
            writePlannedPoint(PointReason::Shape,
                              [&](std::string_view number, int distance) { return shapeInfo(number, fix, distance); },
                              nullptr, {});
        }
    }
}

void RunContext::leaveOut(const std::vector<int>& ggaLines)
{
    m_leftOut = &ggaLines;
    m_leftOutCursor = 0;
}

bool RunContext::leavesOutFix()
{
    const std::vector<int>& lines = *m_leftOut;
    while (m_leftOutCursor < lines.size() && lines[m_leftOutCursor] < m_ggaIndex)
        ++m_leftOutCursor;
    return m_leftOutCursor < lines.size() && lines[m_leftOutCursor] == m_ggaIndex;
}

void RunContext::collectInto(FittingCollection& collection)
{
    m_collection = &collection;
    // A fix takes a GGA and a VTG sentence, together some 100 bytes at least: a week's track
    // reserved at once is neither copied as it grows nor touched twice (only the pages written
    // count as memory used).
    constexpr std::size_t kBytesPerFix = 100;
    const std::size_t fixes = m_log.byteSize() / kBytesPerFix;
    collection.track.reserve(fixes);
    if (m_rules.allFixes)
        collection.points.reserve(fixes);
    if (collection.wantsSeconds || collection.wantsQuality)
        collection.trackLogLines.reserve(fixes);
}

void RunContext::followPlan(const FittingPlan& plan)
{
    m_plan = &plan;
    // The writer learns of the parts before its first line.
    if (partCount() > 1)
        m_writer = m_format.makeWriter(WriterSetup{m_options, m_rules.allFixes, m_logName, partCount(), 1});
}

void RunContext::streamShapes(double maxDeviationMetres)
{
    m_shapeStream.emplace(maxDeviationMetres);
}

void RunContext::holdFix()
{
    // Four and a half hours at a fix a second, some 11 MB.
    constexpr int kMostFixesHeld = 16384;
    if (m_shapeStream->fixCount() >= kMostFixesHeld)
        throw ShapeStreamFull{};
    m_shapeStream->addFix(static_cast<double>(m_fix.latitude), static_cast<double>(m_fix.longitude));
    const auto slot = static_cast<std::size_t>(m_shapeStream->fixCount() - 1);
    if (m_heldFixes.size() <= slot)
        m_heldFixes.emplace_back();
    HeldFix& held = m_heldFixes[slot];
    held.fix = m_fix;
    held.utcTime = utcTime();
    held.ggaLine = m_ggaIndex;
}

void RunContext::writeStreamedPoint(PointReason reason, const PointInfo& info, const PointStop* stop,
                                    std::string_view turnFrom)
{
    const int held = m_shapeStream->fixCount();
    for (const int shape : m_shapeStream->pointOnLastFix()) {
        const HeldFix& at = m_heldFixes[static_cast<std::size_t>(shape)];
        emitPoint({at.fix, at.utcTime, at.ggaLine}, PointReason::Shape,
                  [&at](std::string_view number, int distance) { return shapeInfo(number, at.fix, distance); }, nullptr,
                  {});
    }
    // The fixes held now begin with the point's fix, the last one held.
    if (held > 1)
        std::swap(m_heldFixes.front(), m_heldFixes[static_cast<std::size_t>(held - 1)]);
    emitPoint(currentFix(), reason, info, stop, turnFrom);
}

void RunContext::collectFix()
{
    fitting::TrackFix fix;
    fix.latitude = static_cast<double>(m_fix.latitude);
    fix.longitude = static_cast<double>(m_fix.longitude);
    if (m_collection->wantsSeconds) {
        // UTC seconds counted on over midnight: a time of day more than half a day before the one
        // of the fix before begins the next day.
        const int second = core::clockSeconds(m_fix.time);
        if (second >= 0) {
            if (m_lastSecondOfDay >= 0 && second < m_lastSecondOfDay - 43200)
                ++m_dayBase;
            m_lastSecondOfDay = second;
            fix.seconds = m_dayBase * 86400.0 + second;
        }
    }
    if (m_collection->wantsQuality) {
        // A field that holds no number gives nothing, and such a fix is not weak by it.
        float hdop = 0;
        const std::string& hdopText = m_fix.hdop;
        if (std::from_chars(hdopText.data(), hdopText.data() + hdopText.size(), hdop).ec == std::errc{})
            fix.hdop = hdop;
        std::int16_t satellites = 0;
        const std::string& satellitesText = m_fix.satellites;
        if (std::from_chars(satellitesText.data(), satellitesText.data() + satellitesText.size(), satellites).ec ==
            std::errc{})
            fix.satellites = satellites;
    }
    m_collection->track.push_back(fix);
    if (m_collection->wantsSeconds || m_collection->wantsQuality)
        m_collection->trackLogLines.push_back(m_ggaIndex);
    ++m_trackIndex;
}

void RunContext::collectPoint(PointReason reason, const PointStop* stop)
{
    using fitting::PointKind;
    const PointKind kind = reason == PointReason::Start  ? PointKind::Start
                           : reason == PointReason::Stop ? PointKind::Stop
                                                         : PointKind::Rule;
    const float stopSeconds = stop ? static_cast<float>(stop->minutes) * 60.0F : 0.0F;
    m_collection->points.push_back({std::max(m_trackIndex, 0), kind, stopSeconds});
}

void RunContext::writePlannedPoint(PointReason reason, const PointInfo& info, const PointStop* stop,
                                   std::string_view turnFrom)
{
    if (reason != PointReason::Shape) {
        const std::size_t ordinal = m_ruleOrdinal++;
        if (ordinal < m_plan->ruleKept.size() && !m_plan->ruleKept[ordinal]) {
            if (!m_sink)
                m_removedPoints.push_back({static_cast<double>(m_fix.latitude), static_cast<double>(m_fix.longitude),
                                           reason, -1, m_ggaIndex});
            return;
        }
    }
    const std::vector<int>& starts = m_plan->partStarts;
    const bool joint = m_nextPart < starts.size() && starts[m_nextPart] == m_keptCount;
    ++m_keptCount;
    const PointFix at = currentFix();
    emitPoint(at, reason, info, stop, turnFrom);
    if (joint) {
        ++m_nextPart;
        beginNextPart();
        emitPoint(at, reason, info, stop, turnFrom);
    }
}

void RunContext::emitPoint(const PointFix& at, PointReason reason, const PointInfo& info, const PointStop* stop,
                           std::string_view turnFrom)
{
    if (m_partPoints == 0 && m_plan && !m_plan->partStarts.empty() && !m_sink)
        m_partStartLogLines.push_back(at.ggaLine);
    const int distance =
        m_partPoints == 0 ? 0
                          : core::greatCircleMetres(m_lastLatitude, m_lastLongitude, at.fix.latitude, at.fix.longitude);
    handToWriter(at, m_partPoints, distance, reason, info, stop, turnFrom);
    ++m_partPoints;
    m_lastLatitude = at.fix.latitude;
    m_lastLongitude = at.fix.longitude;
}

void RunContext::beginNextPart()
{
    ++m_part;
    m_partPoints = 0;
    if (m_writer->holdsParts()) {
        m_writer->beginPart(m_part, *this);
        return;
    }
    closeWriter(m_partBegin);
    m_writer = m_format.makeWriter(WriterSetup{m_options, m_rules.allFixes, m_logName, partCount(), m_part});
    m_opened = false;
    if (m_sink)
        m_sink->beginPart(m_part, partCount());
    else
        addLine(partMarkerLine(m_part, partCount()));
    m_partBegin = listingSize();
}

void RunContext::closeWriter(std::size_t partBegin)
{
    ListingEnds ends = m_writer->close();
    const bool inParts = m_plan && !m_plan->partStarts.empty() && !m_writer->holdsParts();
    if (inParts)
        m_partBinaryFiles.push_back(ends.binaryFile);
    if (m_binaryFile.empty())
        m_binaryFile = std::move(ends.binaryFile);
    if (!ends.before.empty() || !ends.after.empty())
        m_enclosed = true;
    if (m_sink) {
        m_sink->finish(std::move(ends.before), std::move(ends.after), inParts ? m_partBinaryFiles.back() : m_binaryFile,
                       std::move(ends.lastLine));
        return;
    }
    if (ends.lastLine && m_listing.size() > partBegin)
        m_listing.back() = std::move(*ends.lastLine);
    for (RoutePoint& point : m_points)
        if (point.listingLine >= static_cast<int>(partBegin))
            point.listingLine += static_cast<int>(ends.before.size());
    m_listing.insert(m_listing.begin() + static_cast<std::ptrdiff_t>(partBegin),
                     std::make_move_iterator(ends.before.begin()), std::make_move_iterator(ends.before.end()));
    m_listing.insert(m_listing.end(), std::make_move_iterator(ends.after.begin()),
                     std::make_move_iterator(ends.after.end()));
}

void RunContext::finishListing()
{
    closeWriter(m_partBegin);
    if (m_enclosed) {
        m_captionSet = false;
        showLineCount();
    }
}

} // namespace kolvanto::route
