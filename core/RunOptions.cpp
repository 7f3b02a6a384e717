#include "core/RunOptions.h"

namespace kolvanto {

void selectFormat(TRunOptions& options, TOutputFormat format)
{
    options.FormatMN42 = format == TOutputFormat::MN42;
    options.FormatAutoRoute = format == TOutputFormat::AutoRoute;
    options.FormatCSV = format == TOutputFormat::CSV;
    switch (format) {
    case TOutputFormat::MN42: options.FormatLabel = kLabelMN42; break;
    case TOutputFormat::AutoRoute: options.FormatLabel = kLabelAutoRoute; break;
    case TOutputFormat::CSV: options.FormatLabel = kLabelCSV; break;
    }
}

TOutputFormat currentFormat(const TRunOptions& options)
{
    if (options.FormatAutoRoute)
        return TOutputFormat::AutoRoute;
    if (options.FormatCSV)
        return TOutputFormat::CSV;
    return TOutputFormat::MN42;
}

} // namespace kolvanto
