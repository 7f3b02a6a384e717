#pragma once

#include <string_view>

namespace kolvanto::core {

// Characters position to position + count - 1 of text, positions counted from 1. A cut that
// starts before position 1 starts at 1; one that reaches past the end takes what is there; a
// count below 1 gives the empty text.
inline std::string_view cutText(std::string_view text, long long position, long long count)
{
    if (position < 1)
        position = 1;
    if (count < 1 || position > static_cast<long long>(text.size()))
        return {};
    return text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
}

} // namespace kolvanto::core
