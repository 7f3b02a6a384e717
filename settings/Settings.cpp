#include "settings/Settings.h"

#include "core/RunOptions.h"

namespace kolvanto::settings {

namespace {

// Format numbers 1 to 4 select that format; the file may hold any other number, which leaves the
// format as it is (and is written back unchanged).
void applyFormatNumber(int sys, core::RunOptions& options)
{
    if (sys >= static_cast<int>(core::OutputFormat::MN42) && sys <= static_cast<int>(core::OutputFormat::GPX))
        options.format = static_cast<core::OutputFormat>(sys);
}

} // namespace

void applyToOptions(const Settings& settings, core::RunOptions& options)
{
    applyFormatNumber(settings.formatNumber, options);
    options.showInfo = settings.showInfo;
    options.showErrors = settings.showErrors;
    options.stopSpeed = settings.stopSpeed;
    options.startSpeed = settings.startSpeed;
    options.altitudeCorrection = settings.altitudeCorrection;
    options.csvSeparator = settings.csvSeparator;
    options.timeCorrection = settings.timeCorrection;
    options.gnssReading = settings.gnssReading;
}

} // namespace kolvanto::settings
