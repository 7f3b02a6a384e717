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

} // namespace kolvanto::core
