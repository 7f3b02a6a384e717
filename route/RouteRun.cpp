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

} // namespace

RunResult generateRoute(const std::vector<std::string_view>& log, const core::RuleSettings& rules, core::GpsFix& fix,
                        const core::RunOptions& options, RouteHost& host)
{
    if (log.size() < 2)
        return {
            RunEnd::NotStarted, "Es m\xFCssen mindestens 2 NMEA Log Datens\xE4tze zur Auswertung vorhanden sein!", {}};
    std::vector<std::string> listing;
    RunContext context(log, rules, fix, options, listing, host);
    RunResult result;
    try {
        result = runOver(context, rules);
    } catch (const core::ConversionError& error) {
        result = {RunEnd::Failed, error.message(), {}};
    }
    result.listing = std::move(listing);
    return result;
}

} // namespace kolvanto::route
