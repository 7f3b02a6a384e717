#include "route/RouteRun.h"

#include "core/ConversionError.h"
#include "route/AllFixes.h"
#include "route/RuleRun.h"
#include "route/RunContext.h"
#include "route/fitting/Devices.h"
#include "route/fitting/FixFilter.h"

namespace kolvanto::route {

namespace {

RunResult runOver(RunContext& context, const core::RuleSettings& rules)
{
    context.showLineCount();
    if (rules.allFixes) {
        // Every end of this mode, an abort included, shows the final line count.
        const RunEnd end = AllFixes(context).run();
        context.showLineCount();
        return {end, {}, {}};
    }
    RunResult result = RuleRun(context).execute();
    if (result.end == RunEnd::Finished)
        context.showLineCount();
    return result;
}

RunResult runWith(RunContext& context, const core::RuleSettings& rules)
{
    RunResult result;
    try {
        result = runOver(context, rules);
    } catch (const core::ConversionError& error) {
        result = {RunEnd::Failed, error.message(), {}};
    } catch (const RunStopped&) {
        result = {RunEnd::Aborted, {}, {}};
    }
    context.finishListing();
    return result;
}

// The host of a pass that only gathers for the route fitting: no progress caption, every box
// answered Ignore (the reading of a run without boxes), and the real host asked whether to go on.
class GatheringHost : public RouteHost {
public:
    explicit GatheringHost(RouteHost& host) : m_host(host) {}
    core::BoxAnswer askAbortOrIgnore(const std::string&) override { return core::BoxAnswer::Ignore; }
    void showProgress(const std::string&, const std::vector<std::string>&) override {}
    bool keepRunning(int lineIndex) override { return m_host.keepRunning(lineIndex); }

private:
    RouteHost& m_host;
};

// One gathering pass over the log; a malformed number ends it where the writing pass ends too.
void gather(LogSource& log, const core::RuleSettings& rules, const core::GpsFix& fix, const core::RunOptions& options,
            RouteHost& host, FittingCollection& collection, const std::vector<int>* leftOut)
{
    log.rewind();
    core::RunOptions quiet = options;
    quiet.showErrors = false;
    core::GpsFix passFix = fix;
    std::vector<std::string> unused;
    GatheringHost gatheringHost(host);
    RunContext context(log, rules, passFix, quiet, unused, nullptr, gatheringHost);
    if (leftOut)
        context.leaveOut(*leftOut);
    context.collectInto(collection);
    try {
        runOver(context, rules);
    } catch (const core::ConversionError&) {
    }
    log.rewind();
}

// The point budget a run applies; 0: none.
int budgetOf(const core::RuleSettings& rules, const core::RunOptions& options)
{
    return fitting::effectiveBudget(rules.pointBudget, rules.maxPoints, formatOf(options.format).devicePointLimit);
}

// The route fitting's passes before the writing one: the fixes to leave out, then the plan.
struct FittingPasses {
    std::vector<int> leftOutLines; // GGA lines, ascending
    std::optional<FittingPlan> plan;
    FittingReport report;
};

FittingPasses prepareFitting(LogSource& log, const core::RuleSettings& rules, const core::GpsFix& fix,
                             const core::RunOptions& options, RouteHost& host)
{
    FittingPasses passes;
    passes.report.active = true;
    if (rules.dropJumps || rules.dropHighHdop || rules.dropFewSatellites) {
        FittingCollection all;
        all.wantsSeconds = rules.dropJumps;
        all.wantsQuality = rules.dropHighHdop || rules.dropFewSatellites;
        gather(log, rules, fix, options, host, all, nullptr);
        const fitting::FilterResult filtered = fitting::filterFixes(all.track, rules.dropJumps ? rules.maxJumpKmh : 0.0,
                                                                    rules.dropHighHdop ? rules.maxHdop : 0.0,
                                                                    rules.dropFewSatellites ? rules.minSatellites : 0);
        for (std::size_t i = 0; i < all.track.size(); ++i) {
            if (filtered.verdicts[i] == fitting::LeftOut::No)
                continue;
            const fitting::TrackFix& left = all.track[i];
            passes.leftOutLines.push_back(all.trackLogLines[i]);
            passes.report.leftOutFixes.push_back({left.latitude, left.longitude, all.trackLogLines[i]});
        }
    }
    const int budget = budgetOf(rules, options);
    if (budget > 0 || rules.keepShape || rules.splitByPoints || rules.splitByDay || rules.splitByGap) {
        FittingCollection picked;
        picked.wantsSeconds = rules.splitByDay || rules.splitByGap;
        gather(log, rules, fix, options, host, picked, &passes.leftOutLines);
        passes.plan = planRoute(picked, rules, budget, passes.report);
    }
    return passes;
}

// A host that passes everything on and, for a run that starts over, answers the boxes the user
// has already answered without showing them again: each with Ignore, as Abort ends a run.
class RepeatingHost : public RouteHost {
public:
    explicit RepeatingHost(RouteHost& host) : m_host(host) {}
    core::BoxAnswer askAbortOrIgnore(const std::string& text) override
    {
        if (m_repeat > 0) {
            --m_repeat;
            return core::BoxAnswer::Ignore;
        }
        ++m_answered;
        return m_host.askAbortOrIgnore(text);
    }
    void showProgress(const std::string& caption, const std::vector<std::string>& listing) override
    {
        m_host.showProgress(caption, listing);
    }
    bool keepRunning(int lineIndex) override { return m_host.keepRunning(lineIndex); }

    void startOver()
    {
        m_repeat = m_answered;
        m_answered = 0;
    }

private:
    RouteHost& m_host;
    int m_answered = 0;
    int m_repeat = 0;
};

// A sink that keeps what it is given until it is handed on, for a run that may start over.
class HeldListing : public ListingSink {
public:
    void addLine(std::string line) override { m_lines.push_back(std::move(line)); }
    void finish(std::vector<std::string> before, std::vector<std::string> after, const std::string& binaryFile,
                std::optional<std::string> lastLine) override
    {
        m_finished = true;
        m_before = std::move(before);
        m_after = std::move(after);
        m_binaryFile = binaryFile;
        m_lastLine = std::move(lastLine);
    }

    void handOn(ListingSink& sink)
    {
        for (std::string& line : m_lines)
            sink.addLine(std::move(line));
        if (m_finished)
            sink.finish(std::move(m_before), std::move(m_after), m_binaryFile, std::move(m_lastLine));
    }

private:
    std::vector<std::string> m_lines;
    bool m_finished = false;
    std::vector<std::string> m_before;
    std::vector<std::string> m_after;
    std::string m_binaryFile;
    std::optional<std::string> m_lastLine;
};

// Whether the shape rule is the only fitting switch on and the format's writer does not follow
// the track (it takes every fix as it comes): the run then chooses the shape points as it writes,
// in one pass over the log.
bool streamsShapes(const core::RuleSettings& rules, const core::RunOptions& options)
{
    return rules.keepShape && !rules.allFixes && budgetOf(rules, options) == 0 && !rules.splitByPoints &&
           !rules.splitByDay && !rules.splitByGap && !rules.dropJumps && !rules.dropHighHdop &&
           !rules.dropFewSatellites &&
           !formatOf(options.format).makeWriter(WriterSetup{options, false, {}})->followsTrack();
}

// The run that streams its shape points; nothing where more fixes lie between two points than it
// holds: the fix and the listing are then as they were before it.
std::optional<RunResult> shapeStreamRun(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix,
                                        const core::RunOptions& options, RouteHost& host,
                                        std::vector<std::string>& listing, ListingSink* sink, std::string_view logName)
{
    const core::GpsFix fixBefore = fix;
    HeldListing held;
    RunContext context(log, rules, fix, options, listing, sink ? &held : nullptr, host, logName);
    context.streamShapes(rules.maxDeviation);
    RunResult result;
    try {
        result = runWith(context, rules);
    } catch (const ShapeStreamFull&) {
        fix = fixBefore;
        listing.clear();
        log.rewind();
        return std::nullopt;
    }
    if (sink)
        held.handOn(*sink);
    result.points = context.takePoints();
    result.binaryFile = context.takeBinaryFile();
    const fitting::ShapeStream& shapes = *context.shapeStream();
    result.fitting.active = true;
    result.fitting.pointCount = static_cast<int>(context.routePointCount());
    result.fitting.largestDeviationMetres = shapes.largestDeviation();
    result.fitting.shapePoints = shapes.shapePoints();
    return result;
}

// The writing pass of a run, after the route fitting's passes where a fitting switch is on.
RunResult writingRun(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix,
                     const core::RunOptions& options, RouteHost& realHost, std::vector<std::string>& listing,
                     ListingSink* sink, std::string_view logName)
{
    RepeatingHost host(realHost);
    if (streamsShapes(rules, options)) {
        if (std::optional<RunResult> streamed = shapeStreamRun(log, rules, fix, options, host, listing, sink, logName))
            return std::move(*streamed);
        host.startOver();
    }
    std::optional<FittingPasses> passes;
    if (rules.fitsRoute()) {
        try {
            passes = prepareFitting(log, rules, fix, options, host);
        } catch (const RunStopped&) {
            return {RunEnd::Aborted, {}, {}};
        }
    }
    RunContext context(log, rules, fix, options, listing, sink, host, logName);
    if (passes) {
        context.leaveOut(passes->leftOutLines);
        if (passes->plan)
            context.followPlan(*passes->plan);
    }
    RunResult result = runWith(context, rules);
    result.points = context.takePoints();
    result.binaryFile = context.takeBinaryFile();
    if (passes) {
        result.fitting = std::move(passes->report);
        result.fitting.pointCount = static_cast<int>(context.routePointCount());
        result.fitting.removedPoints = context.takeRemovedPoints();
        result.fitting.partStartLogLines = context.takePartStartLogLines();
        result.partBinaryFiles = context.takePartBinaryFiles();
    }
    return result;
}

constexpr std::string_view kTooFewLines =
    "Es m\xFCssen mindestens 2 NMEA Log Datens\xE4tze zur Auswertung vorhanden sein!";

// A host for a run nobody watches: no progress, and every box answered Ignore.
class SilentHost : public RouteHost {
public:
    core::BoxAnswer askAbortOrIgnore(const std::string&) override { return core::BoxAnswer::Ignore; }
    void showProgress(const std::string&, const std::vector<std::string>&) override {}
};

} // namespace

RunResult generateRoute(const std::vector<std::string_view>& log, const core::RuleSettings& rules, core::GpsFix& fix,
                        const core::RunOptions& options, RouteHost& host, std::string_view logName)
{
    if (log.size() < 2)
        return {RunEnd::NotStarted, std::string(kTooFewLines), {}};
    LineList lines(log);
    std::vector<std::string> listing;
    RunResult result = writingRun(lines, rules, fix, options, host, listing, nullptr, logName);
    result.listing = std::move(listing);
    return result;
}

RunResult generateRoute(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix,
                        const core::RunOptions& options, RouteHost& host, ListingSink& sink, std::string_view logName)
{
    if (!log.hasLine(1))
        return {RunEnd::NotStarted, std::string(kTooFewLines), {}};
    std::vector<std::string> unused;
    return writingRun(log, rules, fix, options, host, unused, &sink, logName);
}

} // namespace kolvanto::route

namespace kolvanto::route {

bool gnssReadingWouldStart(const std::vector<std::string_view>& log, const core::RuleSettings& rules,
                           const core::RunOptions& options)
{
    LineList lines(log);
    return gnssReadingWouldStart(lines, rules, options);
}

bool gnssReadingWouldStart(LogSource& log, const core::RuleSettings& rules, const core::RunOptions& options)
{
    log.rewind();
    if (!log.hasLine(1))
        return false;
    core::RunOptions gnss = options;
    gnss.gnssReading = true;
    // Ignoring every report reads the log as a run without reports does.
    gnss.showErrors = false;
    core::GpsFix fix;
    std::vector<std::string> listing;
    SilentHost host;
    RunContext context(log, rules, fix, gnss, listing, nullptr, host);
    try {
        return RuleRun(context).start().end == RunEnd::Finished;
    } catch (const core::ConversionError&) {
        return false;
    }
}

bool suggestsGnssReading(const RunResult& result, const std::vector<std::string_view>& log,
                         const core::RuleSettings& rules, const core::RunOptions& options)
{
    LineList lines(log);
    return suggestsGnssReading(result, lines, rules, options);
}

bool suggestsGnssReading(const RunResult& result, LogSource& log, const core::RuleSettings& rules,
                         const core::RunOptions& options)
{
    return !options.gnssReading && result.end == RunEnd::NotStarted &&
           (result.message == kNoValidGgaMessage || result.message == kNoValidVtgMessage) &&
           gnssReadingWouldStart(log, rules, options);
}

} // namespace kolvanto::route

namespace kolvanto::route {

std::string partMarkerLine(int part, int partCount)
{
    return "### Teil " + std::to_string(part) + " von " + std::to_string(partCount) + " ###";
}

int partOfMarkerLine(std::string_view line)
{
    constexpr std::string_view head = "### Teil ";
    if (!line.starts_with(head) || !line.ends_with(" ###"))
        return 0;
    int part = 0;
    std::size_t i = head.size();
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && part < 1000000; ++i)
        part = part * 10 + (line[i] - '0');
    return i > head.size() && line.substr(i).starts_with(" von ") ? part : 0;
}

} // namespace kolvanto::route
