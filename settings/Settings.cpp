#include "settings/Settings.h"

#include "core/RunOptions.h"

namespace kolvanto::settings {

namespace {

// Format numbers 1 to 4 select that format; the file may hold any other number, which leaves the
// format as it is (and is written back unchanged).
void applyFormatNumber(int sys, core::RunOptions& options)
{
    if (const std::optional<core::OutputFormat> format = core::formatNumbered(sys))
        options.format = *format;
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
