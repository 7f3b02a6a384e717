#include "route/LogLines.h"

namespace kolvanto {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 48 + 1);
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') {
            ++pos;
            continue;
        }
        lines.push_back(text.substr(start, pos - start));
        // CR LF is one break; a lone CR or a lone LF is one too.
        pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        start = pos;
    }
    // Text after the last break is a line of its own; an empty rest is not.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace kolvanto
