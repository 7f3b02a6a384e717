#pragma once

#include <string_view>
#include <vector>

namespace kolvanto::route {

// The lines of a log text, as views into it: CR LF, a lone CR and a lone LF each end a line, and
// an empty last line after a final break is not counted. The text must outlive the views.
std::vector<std::string_view> splitLines(std::string_view text);

// Reading at the index equal to the line count gives an empty text, as the run relies on.
inline std::string_view lineAt(const std::vector<std::string_view>& lines, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < lines.size() ? lines[static_cast<std::size_t>(index)]
                                                                        : std::string_view{};
}

} // namespace kolvanto::route
