#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GpsFix.h"
#include "core/NmeaReader.h"
#include "core/RunOptions.h"
#include "route/RuleSettings.h"

namespace kolvanto::route {

// What a run needs from whoever shows it: the readers' and the run's own Abort/Ignore boxes
// (inherited), the run's one-button "&Abbrechen" boxes, and the caption of the listing panel.
// Before a box appears the host may show the listing as it stands.
class RouteHost : public core::ErrorReporter {
public:
    virtual void showAbortBox(const std::string& text) = 0;
    virtual void setCaption(const std::string& caption) = 0;
};

enum class RunEnd {
    Finished,   // the closing steps ran
    Aborted,    // Abort in a box; the listing keeps what was written
    NotStarted, // too few lines or no usable first pair; its box was shown
};

// One generation run over the log lines: clears the listing, appends the route points and reports
// through the host. A malformed number raises ConversionError and leaves the lines written so far.
// The fix and options live on between runs, as the window keeps them.
RunEnd generateRoute(const std::vector<std::string_view>& log, const RuleSettings& rules, core::GpsFix& fix,
                     core::RunOptions& options, std::vector<std::string>& listing, RouteHost& host);

} // namespace kolvanto::route
