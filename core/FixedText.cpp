#include "core/FixedText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kolvanto::core {
namespace {

std::string viaToChars(long double value, int decimals)
{
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string fixedText(long double value, int decimals)
{
    // The value is m * 2^(e - 64) with a 64-bit m; m * 10^decimals fits 128 bits with room to
    // spare, so the scaled value and its remainder are exact.
    if constexpr (LDBL_MANT_DIG != 64)
        return viaToChars(value, decimals);
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    const int shift = 64 - exponent; // binary digits after the point
    if (decimals < 0 || decimals > 9 || !std::isfinite(value) || shift < 32 || shift >= 96)
        return viaToChars(value, decimals);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(mantissa) * scale;
    Wide scaled = product >> shift;
    const Wide rest = product & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (scaled & 1) != 0))
        ++scaled;
    // Both parts fit 64 bits: the value is below 2^32 here.
    auto whole = static_cast<std::uint64_t>(scaled / scale);
    auto part = static_cast<std::uint64_t>(scaled % scale);
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* at = end;
    for (int i = 0; i < decimals; ++i, part /= 10)
        *--at = static_cast<char>('0' + part % 10);
    if (decimals > 0)
        *--at = '.';
    do {
        *--at = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (std::signbit(value))
        *--at = '-';
    return std::string(at, end);
}

} // namespace kolvanto::core
