#pragma once

#include <string>

namespace kolvanto::core {

// The value with exactly `decimals` digits after '.' (at most 9), rounded to nearest from its
// exact binary value with halves to even, a '-' for every negative value (-0 included): the text
// std::to_chars(..., std::chars_format::fixed, decimals) gives, made with integer arithmetic for
// the magnitudes of coordinates and by to_chars for all others.
std::string fixedText(long double value, int decimals);

} // namespace kolvanto::core
