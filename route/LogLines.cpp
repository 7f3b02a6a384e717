#include "route/LogLines.h"

#include <cstring>

namespace kolvanto::route {
namespace {

// Position of the first c in text[from, to), or to.
std::size_t findByte(std::string_view text, char c, std::size_t from, std::size_t to)
{
    const void* hit = std::memchr(text.data() + from, c, to - from);
    return hit == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

} // namespace

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 48 + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        // The line ends at the first CR or LF; memchr finds both quickly where lines are long.
        const std::size_t lf = findByte(text, '\n', start, text.size());
        const std::size_t cr = findByte(text, '\r', start, lf);
        const std::size_t end = cr < lf ? cr : lf;
        lines.push_back(text.substr(start, end - start));
        if (end == text.size())
            return lines; // text after the last break is a line of its own
        // CR LF is one break; a lone CR or a lone LF is one too.
        start = end + (lf < text.size() && cr + 1 == lf ? 2 : 1);
    }
    return lines;
}

} // namespace kolvanto::route
