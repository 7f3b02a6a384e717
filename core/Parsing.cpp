#include "core/Parsing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/ConversionError.h"

namespace kolvanto::core {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void fail(std::string_view before, std::string_view text, std::string_view after)
{
    std::string message;
    message.reserve(before.size() + text.size() + after.size());
    message.append(before).append(text).append(after);
    throw ConversionError(message);
}

[[noreturn]] void failInteger(std::string_view text)
{
    fail("'", text, "' ist kein g\xFCltiger Integerwert");
}

[[noreturn]] void failDecimal(std::string_view text)
{
    fail("'", text, "' ist kein g\xFCltiger Gleitkommawert");
}

[[noreturn]] void failTime(std::string_view text)
{
    fail("'", text, "' ist keine g\xFCltige Uhrzeit");
}

// One or two digits as a number; -1 when the piece is anything else.
int smallNumber(std::string_view piece)
{
    if (piece.empty() || piece.size() > 2)
        return -1;
    int value = 0;
    for (char c : piece) {
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A decimal text read in one pass: its sign, its digits as N and the count f of fraction digits.
struct DecimalDigits {
    bool negative = false;
    std::uint64_t numerator = 0;
    int significant = 0; // digits after leading zeros; past 19, N no longer holds them all
    int decimals = 0;
};

// 10^0 to 10^27, each exact in a long double (5^27 < 2^64).
constexpr std::array<long double, 28> kPowersOfTen = [] {
    std::array<long double, 28> powers{};
    long double power = 1;
    for (long double& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// Optional sign, digits and at most one separator, at least one digit; else the conversion error.
DecimalDigits scanDecimal(std::string_view text, char decimalChar)
{
    DecimalDigits d;
    std::size_t i = 0;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        d.negative = text.front() == '-';
        i = 1;
    }
    bool fraction = false;
    bool digitSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == decimalChar && !fraction) {
            fraction = true;
            continue;
        }
        if (!isDigit(c))
            failDecimal(text);
        digitSeen = true;
        d.decimals += fraction ? 1 : 0;
        if (d.numerator == 0 && c == '0')
            continue; // leading zeros carry nothing
        if (++d.significant <= 19)
            d.numerator = d.numerator * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // A sign or a separator alone is no number.
    if (!digitSeen)
        failDecimal(text);
    return d;
}

// The full decimal conversion, for texts too long for the quick path.
long double convertLongDecimal(std::string_view text, char decimalChar)
{
    std::string normal(text);
    std::replace(normal.begin(), normal.end(), decimalChar, '.');
    const char* first = normal.data() + (normal.front() == '+' ? 1 : 0);
    long double value = 0;
    const auto result = std::from_chars(first, normal.data() + normal.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc{} || result.ptr != normal.data() + normal.size())
        failDecimal(text);
    return value;
}

} // namespace

int parseInteger(std::string_view text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Digits only, at least one.
    if (digits.empty())
        failInteger(text);
    long long value = 0;
    for (char c : digits) {
        if (!isDigit(c))
            failInteger(text);
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            failInteger(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        failInteger(text);
    return static_cast<int>(value);
}

namespace {

// The digits of a short unsigned number with at most one separator, as a receiver writes a speed,
// read in one pass without the checks of scanDecimal: nothing for any other text.
std::optional<DecimalDigits> plainDecimal(std::string_view text, char decimalChar)
{
    // Up to 19 characters: every digit fits into the numerator.
    if (text.empty() || text.size() > 19 || isDigit(decimalChar))
        return std::nullopt;
    DecimalDigits d;
    std::size_t separator = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            d.numerator = d.numerator * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == decimalChar && separator == text.size()) {
            separator = i;
        } else {
            return std::nullopt;
        }
    }
    if (text.size() == 1 && separator == 0)
        return std::nullopt; // the separator alone
    d.decimals = separator == text.size() ? 0 : static_cast<int>(text.size() - separator - 1);
    return d;
}

} // namespace

long double parseDecimal(std::string_view text, char decimalChar)
{
    if (const std::optional<DecimalDigits> plain = plainDecimal(text, decimalChar))
        return static_cast<long double>(plain->numerator) / kPowersOfTen[static_cast<std::size_t>(plain->decimals)];
    const DecimalDigits d = scanDecimal(text, decimalChar);
    // N and 10^f exact in a long double: the one division is correctly rounded, which is what
    // the full conversion gives.
    if (d.significant > 19 || d.decimals > 27)
        return convertLongDecimal(text, decimalChar);
    const long double value =
        static_cast<long double>(d.numerator) / kPowersOfTen[static_cast<std::size_t>(d.decimals)];
    return d.negative ? -value : value;
}

int parseTimeOfDay(std::string_view text, char timeChar)
{
    const std::size_t first = text.find(timeChar);
    const std::size_t second = first == std::string_view::npos ? first : text.find(timeChar, first + 1);
    // Exactly three pieces: hours, minutes, seconds.
    if (second == std::string_view::npos || text.find(timeChar, second + 1) != std::string_view::npos)
        failTime(text);
    const int hours = smallNumber(text.substr(0, first));
    const int minutes = smallNumber(text.substr(first + 1, second - first - 1));
    const int seconds = smallNumber(text.substr(second + 1));
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        failTime(text);
    return hours * 3600 + minutes * 60 + seconds;
}

namespace {

void appendNumber(std::string& out, int value, bool twoDigits)
{
    if (value >= 0 && value < 100) { // every hour, minute and second: no library call
        const char digits[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        const bool both = twoDigits || value >= 10;
        out.append(both ? digits : digits + 1, both ? 2 : 1);
        return;
    }
    if (twoDigits && value < 10)
        out.push_back('0');
    out += std::to_string(value);
}

// Length of the run of the same character at the start of rest.
std::size_t runLength(std::string_view rest)
{
    std::size_t n = 1;
    while (n < rest.size() && rest[n] == rest[0])
        ++n;
    return n;
}

} // namespace

std::string formatLongTime(int secondsOfDay, const RunOptions& options)
{
    const std::string_view pattern = options.longTimeFormat;
    const bool twelveHours = pattern.find("AMPM") != std::string_view::npos;
    const int hours = secondsOfDay / 3600;
    const int minutes = secondsOfDay / 60 % 60;
    const int seconds = secondsOfDay % 60;
    int shownHours = hours;
    if (twelveHours)
        shownHours = hours % 12 == 0 ? 12 : hours % 12;

    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("AMPM")) {
            out += hours < 12 ? options.amText : options.pmText;
            i += 4;
            continue;
        }
        const char c = rest.front();
        const std::size_t run = c == 'h' || c == 'm' || c == 's' ? runLength(rest) : 1;
        switch (c) {
        case 'h':
            appendNumber(out, shownHours, run >= 2);
            break;
        case 'm':
            appendNumber(out, minutes, run >= 2);
            break;
        case 's':
            appendNumber(out, seconds, run >= 2);
            break;
        case ':':
            out.push_back(options.timeChar);
            break;
        default:
            out.push_back(c);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace kolvanto::core
