#include "settings/Settings.h"

#include "core/RunOptions.h"
#include "route/OutputFormats.h"

namespace kolvanto::settings {

namespace {

// A number of the format table selects that format; the file may hold any other number, which
// leaves the format as it is (and is written back unchanged).
void applyFormatNumber(int sys, core::RunOptions& options)
{
    if (const route::FormatRow* format = route::formatNumbered(sys))
        options.format = format->id();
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
