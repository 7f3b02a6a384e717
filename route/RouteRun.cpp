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
    const int budget =
        fitting::effectiveBudget(rules.pointBudget, rules.maxPoints, formatOf(options.format).devicePointLimit);
    if (budget > 0 || rules.keepShape || rules.splitByPoints || rules.splitByDay || rules.splitByGap) {
        FittingCollection picked;
        picked.wantsSeconds = rules.splitByDay || rules.splitByGap;
        gather(log, rules, fix, options, host, picked, &passes.leftOutLines);
        passes.plan = planRoute(picked, rules, budget, passes.report);
    }
    return passes;
}

// The writing pass of a run, after the route fitting's passes where a fitting switch is on.
RunResult writingRun(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix,
                     const core::RunOptions& options, RouteHost& host, std::vector<std::string>& listing,
                     ListingSink* sink, std::string_view logName)
{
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
