#include "settings/SettingsValues.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <system_error>

namespace kolvanto::settings {

namespace {

// The longest text the window's settings reader takes from one value.
constexpr std::size_t kMaxText = 2047;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isQuoted(std::string_view text)
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::string_view firstLine(std::string_view text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

// Digits of the given base and nothing else (no sign: an unsigned reading takes none).
std::optional<std::uint64_t> parseDigits(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parseMagnitude(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        return parseDigits(text.substr(2), 16);
    if (text.starts_with('$'))
        return parseDigits(text.substr(1), 16);
    return parseDigits(text, 10);
}

// digits [separator digits] with at least one digit, then an optional exponent.
bool isDecimalShape(std::string_view text, char decimalChar)
{
    std::size_t i = 0;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == decimalChar)
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != 'e' && text[i] != 'E')
        return false;
    if (++i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    return true;
}

} // namespace

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

std::string unquoted(std::string_view fileText)
{
    if (isQuoted(fileText))
        fileText = fileText.substr(1, fileText.size() - 2);
    return std::string(fileText.substr(0, kMaxText));
}

std::optional<int> parseIntegerValue(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const auto magnitude = parseMagnitude(text);
    const std::uint64_t limit = negative ? std::uint64_t{INT_MAX} + 1 : std::uint64_t{INT_MAX};
    if (!magnitude || *magnitude > limit)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<int>(negative ? -value : value);
}

std::optional<double> parseDecimalValue(std::string_view text, char decimalChar)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    if (!isDecimalShape(text, decimalChar))
        return std::nullopt;
    // from_chars reads '.' and takes no '+'
    std::string number = (negative ? "-" : "") + std::string(text);
    if (const auto separator = number.find(decimalChar); separator != std::string::npos)
        number[separator] = '.';
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::string formatDecimalValue(double value, char decimalChar)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (const auto point = text.find('.'); point != std::string::npos)
        text[point] = decimalChar;
    return text;
}

std::string fileTextOf(std::string_view text)
{
    text = firstLine(text);
    const bool blanksAround = !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
    if (blanksAround || isQuoted(text))
        return '"' + std::string(text) + '"';
    return std::string(text);
}

std::string asFileLine(std::string_view value)
{
    return std::string(trimmed(firstLine(value)));
}

} // namespace kolvanto::settings
