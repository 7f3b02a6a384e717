#include "settings/Settings.h"

#include "core/RunOptions.h"

namespace kolvanto {

namespace {

// Format numbers 1 to 3 select that format; the file may hold any other number, which leaves the
// format as it is (and is written back unchanged).
void applyFormatNumber(int sys, TRunOptions& options)
{
    if (sys >= static_cast<int>(TOutputFormat::MN42) && sys <= static_cast<int>(TOutputFormat::CSV))
        selectFormat(options, static_cast<TOutputFormat>(sys));
}

} // namespace

void applyToOptions(const TSettings& settings, TRunOptions& options)
{
    applyFormatNumber(settings.Sys, options);
    options.ShowInfo = settings.ShowInfo;
    options.ShowError = settings.ShowError;
    options.StopSpeed = settings.StopSpeed;
    options.StartSpeed = settings.StartSpeed;
    options.HKor = settings.HKor;
    options.CsvSeparator = settings.CSVTrenner;
    options.TimeKor = settings.TimeKor;
}

} // namespace kolvanto
