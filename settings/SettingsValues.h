#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the settings file spells each kind of value. Texts are taken after the file's blanks around
// the value are gone; one pair of double quotes around a whole value is not part of it.
namespace kolvanto::settings {

// Blanks are spaces and tabs; the file's names are ASCII and match without regard to case.
bool isBlank(char c);
std::string_view trimmed(std::string_view text);
bool sameName(std::string_view a, std::string_view b);

// The value without one pair of enclosing double quotes, cut to the longest text the file holds.
std::string unquoted(std::string_view fileText);

// A decimal number with an optional sign, or a hexadecimal one after "0x", "0X" or "$"; nothing
// when the text is anything else or lies outside the 32-bit range.
std::optional<int> parseIntegerValue(std::string_view text);

// Digits with at most one decimal separator and an optional exponent ("1,5", "-2", "1,5E3"); nothing
// for any other text, for a '.' where the separator is ',' and for a number out of range.
std::optional<double> parseDecimalValue(std::string_view text, char decimalChar);

// At most 15 significant digits, no trailing zeros, no fraction for a whole number.
std::string formatDecimalValue(double value, char decimalChar);

// A text as the file holds it: cut at a line break (the file has one value per line) and quoted
// when blanks around it or its own enclosing quotes would otherwise be lost on reading.
std::string fileTextOf(std::string_view text);

// A value given as the file would hold it: blanks around it removed, cut at a line break.
std::string asFileLine(std::string_view value);

} // namespace kolvanto::settings
