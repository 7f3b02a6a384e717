#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kolvanto::core {

// Coordinate texts are ddmm.mmmm or dddmm.mmmm; all cuts are relative to the first '.'. The
// fraction of the minutes (at most four characters after the '.') counts as padded on the right
// with zeros to four digits, so 4807.038 reads as 4807.0380. A piece that is not a number raises
// ConversionError naming the piece as it stands in the text.

// A coordinate in decimal degrees: the text as the listings write it and its value.
struct DecimalDegrees {
    std::string text;
    long double value = 0;
};

// Decimal degrees with five decimals and '.' as decimal point (4807.0380 -> 48.11730), rounded
// half up from the exact decimal value; the value is unsigned, as the text is.
DecimalDegrees decimalDegrees(std::string_view coordinate, char decimalChar);

// The text of decimalDegrees alone, with the same checks, for a caller that has the value.
std::string decimalDegreesText(std::string_view coordinate, char decimalChar);

// Degrees, minutes and seconds: 4807.0380 -> 48°07´2,28" (Windows-1252), seconds with decimalChar.
std::string degreesMinutesSeconds(std::string_view coordinate, char decimalChar);

// The value of decimalDegrees alone, with the same checks in the same order (the same error for
// the same text), but without its text: for fixes whose texts may never be written.
long double decimalDegreesValue(std::string_view coordinate, char decimalChar);

// The value decimalDegreesValue gives, for the common form of coordinate that passes every check
// of decimalDegreesValue and checkDegreesMinutesSeconds: one to three degree digits, two minute
// digits, '.', four fraction digits (what follows them is not looked at). Nothing for any other
// text, which the full conversions then read and check.
std::optional<long double> plainCoordinateValue(std::string_view coordinate, char decimalChar);

// The checks of degreesMinutesSeconds alone, in its order, without making the text.
void checkDegreesMinutesSeconds(std::string_view coordinate);

// A speed in knots as km/h: knots * 1.852 computed exactly in decimal, rounded half up (away from
// zero) to one decimal and written with '.' ("12.5" -> "23.2", "0.27" -> "0.5"). A text that is
// not a number with '.' raises the float conversion error naming it.
std::string kmhFromKnots(std::string_view knots);

// The text with a '-' in front where negative.
std::string signedText(bool negative, std::string text);

// Appends the text with its first '.' replaced by decimalChar.
void appendWithDecimalChar(std::string& out, std::string_view text, char decimalChar);

// The text with its first '.' replaced by ','.
std::string withDecimalComma(std::string_view text);

// The text with its first ',' replaced by '.'.
std::string withDecimalPoint(std::string_view text);

} // namespace kolvanto::core
