#include "core/RunOptions.h"

namespace kolvanto::core {

void selectFormat(RunOptions& options, OutputFormat format)
{
    options.formatMn42 = format == OutputFormat::MN42;
    options.formatAutoRoute = format == OutputFormat::AutoRoute;
    options.formatCsv = format == OutputFormat::CSV;
    switch (format) {
    case OutputFormat::MN42:
        options.formatLabel = kLabelMN42;
        break;
    case OutputFormat::AutoRoute:
        options.formatLabel = kLabelAutoRoute;
        break;
    case OutputFormat::CSV:
        options.formatLabel = kLabelCSV;
        break;
    }
}

OutputFormat currentFormat(const RunOptions& options)
{
    if (options.formatAutoRoute)
        return OutputFormat::AutoRoute;
    if (options.formatCsv)
        return OutputFormat::CSV;
    return OutputFormat::MN42;
}

} // namespace kolvanto::core
