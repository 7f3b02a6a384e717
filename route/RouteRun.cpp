#include "route/RouteRun.h"

#include "core/ConversionError.h"
#include "route/AllFixes.h"
#include "route/RuleRun.h"
#include "route/RunContext.h"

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
    RunContext context(lines, rules, fix, options, listing, nullptr, host, logName);
    RunResult result = runWith(context, rules);
    result.listing = std::move(listing);
    result.points = context.takePoints();
    result.binaryFile = context.takeBinaryFile();
    return result;
}

RunResult generateRoute(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix,
                        const core::RunOptions& options, RouteHost& host, ListingSink& sink, std::string_view logName)
{
    if (!log.hasLine(1))
        return {RunEnd::NotStarted, std::string(kTooFewLines), {}};
    std::vector<std::string> unused;
    RunContext context(log, rules, fix, options, unused, &sink, host, logName);
    return runWith(context, rules);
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
