#include "route/RouteRun.h"

#include "route/AllFixes.h"
#include "route/RuleRun.h"
#include "route/RunContext.h"

namespace kolvanto::route {

RunEnd generateRoute(const std::vector<std::string_view>& log, const RuleSettings& rules, core::GpsFix& fix,
                     core::RunOptions& options, std::vector<std::string>& listing, RouteHost& host)
{
    if (log.size() < 2) {
        host.showAbortBox("Es m\xFCssen mindestens 2 NMEA Log Datens\xE4tze zur Auswertung vorhanden sein!");
        return RunEnd::NotStarted;
    }
    listing.clear();
    RunContext context(log, rules, fix, options, listing, host);
    context.showLineCount();
    if (rules.allFixes) {
        // Every end of this mode, an abort included, shows the final line count.
        const bool completed = AllFixes(context).run();
        context.showLineCount();
        return completed ? RunEnd::Finished : RunEnd::Aborted;
    }
    const RunEnd end = RuleRun(context).execute();
    if (end == RunEnd::Finished)
        context.showLineCount();
    return end;
}

} // namespace kolvanto::route
