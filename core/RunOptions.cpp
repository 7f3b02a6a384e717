#include "core/RunOptions.h"

namespace kolvanto::core {

const char* formatLabel(OutputFormat format)
{
    switch (format) {
    case OutputFormat::AutoRoute:
        return "AutoRoute ";
    case OutputFormat::CSV:
        return "CSV Datei ";
    case OutputFormat::GPX:
        return "GPX ";
    case OutputFormat::MN42:
        break;
    }
    return "MN|4.2 ";
}

std::optional<OutputFormat> formatNumbered(int number)
{
    if (number < static_cast<int>(OutputFormat::MN42) || number > static_cast<int>(OutputFormat::GPX))
        return std::nullopt;
    return static_cast<OutputFormat>(number);
}

} // namespace kolvanto::core
