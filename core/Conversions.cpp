#include "core/Conversions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/Parsing.h"
#include "core/TextCut.h"

namespace kolvanto::core {
namespace {

// The cuts of a coordinate text, relative to p, the 1-based position of its first '.' (0: none).
struct CoordinatePieces {
    long long p = 0;
    std::string_view degrees;  // positions 1 to p-3
    std::string_view minutes;  // 2 characters from p-2
    std::string_view fraction; // at most 4 characters from p+1
};

constexpr std::size_t kFractionDigits = 4;

// The fraction of the minutes as four digits: receivers that write 4807.038 mean 4807.0380, so a
// shorter fraction is padded on the right with zeros.
std::string paddedFraction(std::string_view fraction)
{
    std::string digits(fraction);
    if (digits.size() < kFractionDigits)
        digits.append(kFractionDigits - digits.size(), '0');
    return digits;
}

CoordinatePieces cutCoordinate(std::string_view text)
{
    CoordinatePieces pieces;
    const std::size_t dot = text.find('.');
    pieces.p = dot == std::string_view::npos ? 0 : static_cast<long long>(dot) + 1;
    pieces.degrees = cutText(text, 1, pieces.p - 3);
    pieces.minutes = cutText(text, pieces.p - 2, 2);
    pieces.fraction = cutText(text, pieces.p + 1, 4);
    return pieces;
}

// Writes a non-negative value with at least width digits, zero-padded on the left, from at;
// returns the end of what it wrote.
char* writeDigits(char* at, std::int64_t value, int width)
{
    char digits[24];
    char* const end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || end - first < width);
    return std::copy(first, end, at);
}

// Appends a non-negative value with at least width digits, zero-padded on the left.
void appendDigits(std::string& text, std::int64_t value, int width)
{
    char digits[24];
    text.append(digits, writeDigits(digits, value, width));
}

// "sign int separator decimals" from a magnitude in units of 10^-decimals, padded with blanks on
// the left to the minimum width, as a fixed-point format with a width does.
std::string fixedText(bool negative, std::int64_t units, int decimals, char separator, long long width)
{
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    std::string text = negative ? "-" : "";
    appendDigits(text, units / scale, 1);
    text.push_back(separator);
    appendDigits(text, units % scale, decimals);
    if (width > static_cast<long long>(text.size()))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// The joined minute and fraction text as an exact decimal N / 10^f with its sign; the text has
// already been read as a number, so it holds digits, at most one separator and a leading sign.
struct ExactDecimal {
    bool negative = false;
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

ExactDecimal exactDecimal(std::string_view text, char decimalChar)
{
    ExactDecimal d;
    bool fraction = false;
    for (char c : text) {
        if (c == '-') {
            d.negative = true;
        } else if (c == decimalChar) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            d.numerator = d.numerator * 10 + (c - '0');
            if (fraction)
                d.denominator *= 10;
        }
    }
    return d;
}

} // namespace

namespace {

// The whole degrees and the minutes text (minutes and fraction padded to four digits) of a
// coordinate, checked as decimalDegrees checks them.
struct CheckedDegrees {
    CoordinatePieces pieces;
    int degrees = 0;
    std::string joined;
    long double value = 0;
};

CheckedDegrees checkedDegrees(std::string_view coordinate, char decimalChar)
{
    CheckedDegrees checked;
    checked.pieces = cutCoordinate(coordinate);
    const CoordinatePieces& pieces = checked.pieces;
    checked.degrees = parseInteger(pieces.degrees);
    std::string& joined = checked.joined;
    joined.reserve(pieces.minutes.size() + kFractionDigits);
    joined += pieces.minutes;
    joined += pieces.fraction;
    // Checked as logged, so that an error names the text the user finds in the log; an empty
    // fraction or one of four digits is already the padded text.
    const bool padded = pieces.fraction.size() >= kFractionDigits;
    long double k = parseDecimal(joined, decimalChar);
    if (!padded) {
        joined.append(kFractionDigits - pieces.fraction.size(), '0');
        k = parseDecimal(joined, decimalChar);
    }
    checked.value = static_cast<long double>(checked.degrees) + (k / 10000.0L) / 60.0L;
    return checked;
}

} // namespace

namespace {

// A coordinate of the common form as whole numbers: its degrees, its minutes and their four
// fraction digits as one number ("mmffff"), and its degree text as it stands.
struct PlainCoordinate {
    int degrees = 0;
    int minutes = 0;
    std::string_view degreeText;
    std::string_view minuteText;
};

// The common form that passes every check of the full readings: one to three degree digits, two
// minute digits, '.', four fraction digits (what follows them is cut off, as cutCoordinate cuts
// it), and a decimal character that is no digit. Nothing for any other text.
std::optional<PlainCoordinate> plainCoordinate(std::string_view coordinate, char decimalChar)
{
    // The '.' after three to five characters; one further in front fails the digit tests below.
    std::size_t dot = 3;
    while (dot < 6 && dot < coordinate.size() && coordinate[dot] != '.')
        ++dot;
    if (dot == 6 || coordinate.size() < dot + 1 + kFractionDigits || (decimalChar >= '0' && decimalChar <= '9'))
        return std::nullopt;
    // The four fraction digits as one word: each byte less '0' must lie in 0 to 9.
    std::uint32_t word = 0;
    std::memcpy(&word, coordinate.data() + dot + 1, sizeof word);
    const std::uint32_t digits = word - 0x30303030U;
    if (((word | digits | (word + 0x46464646U)) & 0x80808080U) != 0)
        return std::nullopt;
    // Little-endian: the first digit in the lowest byte. Pairs first, then the pair of pairs.
    const std::uint32_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FFU;
    const auto fraction = static_cast<int>((pairs * 100 + (pairs >> 16)) & 0xFFFFU);
    const auto digitAt = [coordinate](std::size_t i) { return static_cast<unsigned>(coordinate[i] - '0'); };
    const unsigned minuteTens = digitAt(dot - 2);
    const unsigned minuteOnes = digitAt(dot - 1);
    if (minuteTens > 9 || minuteOnes > 9)
        return std::nullopt;
    PlainCoordinate plain;
    for (std::size_t i = 0; i < dot - 2; ++i) {
        const unsigned digit = digitAt(i);
        if (digit > 9)
            return std::nullopt;
        plain.degrees = plain.degrees * 10 + static_cast<int>(digit);
    }
    plain.minutes = static_cast<int>(minuteTens * 10 + minuteOnes) * 10000 + fraction;
    plain.degreeText = coordinate.substr(0, dot - 2);
    plain.minuteText = coordinate.substr(dot - 2, 2);
    return plain;
}

// What checkedDegrees computes from the same pieces: the joined text read as a decimal is the
// whole number "mmffff" itself.
long double plainValue(const PlainCoordinate& plain)
{
    const auto k = static_cast<long double>(plain.minutes);
    return static_cast<long double>(plain.degrees) + (k / 10000.0L) / 60.0L;
}

// decimalDegrees' text of a plain coordinate: the exact value degrees + mmffff / 600000 rounded
// half up to units of 0.00001, with the separator decimalDegrees writes. The degree text is at
// most three characters, so the width never pads.
std::string plainDecimalDegreesText(const PlainCoordinate& plain, char decimalChar)
{
    // Written into a buffer and made a string once: this runs for every point.
    const std::int64_t units = (2 * (static_cast<std::int64_t>(plain.degrees) * 600000 + plain.minutes) + 6) / 12;
    char text[24];
    char* end = writeDigits(text, units / 100000, 1);
    *end++ = decimalChar == ',' ? '.' : decimalChar;
    end = writeDigits(end, units % 100000, 5);
    return std::string(text, end);
}

// degreesMinutesSeconds' text of a plain coordinate: the seconds are the fraction digits times
// 60 / 10000, rounded half up to hundredths.
std::string plainDegreesMinutesSecondsText(const PlainCoordinate& plain, char decimalChar)
{
    const std::int64_t hundredths = (static_cast<std::int64_t>(plain.minutes % 10000) * 60 + 50) / 100;
    // At most three degree digits, two minute digits and seconds below 60: 14 characters.
    char text[24];
    char* end = std::copy(plain.degreeText.begin(), plain.degreeText.end(), text);
    *end++ = '\xB0';
    end = std::copy(plain.minuteText.begin(), plain.minuteText.end(), end);
    *end++ = '\xB4';
    end = writeDigits(end, hundredths / 100, 1);
    *end++ = decimalChar;
    end = writeDigits(end, hundredths % 100, 2);
    *end++ = '"';
    return std::string(text, end);
}

} // namespace

std::optional<long double> plainCoordinateValue(std::string_view coordinate, char decimalChar)
{
    const std::optional<PlainCoordinate> plain = plainCoordinate(coordinate, decimalChar);
    if (!plain)
        return std::nullopt;
    return plainValue(*plain);
}

long double decimalDegreesValue(std::string_view coordinate, char decimalChar)
{
    return checkedDegrees(coordinate, decimalChar).value;
}

void checkDegreesMinutesSeconds(std::string_view coordinate)
{
    const CoordinatePieces pieces = cutCoordinate(coordinate);
    parseInteger(pieces.degrees);
    if (!pieces.fraction.empty())
        parseInteger(pieces.fraction);
    if (pieces.fraction.size() < kFractionDigits)
        parseInteger(paddedFraction(pieces.fraction));
}

DecimalDegrees decimalDegrees(std::string_view coordinate, char decimalChar)
{
    // Most coordinates have the common form, whose checks cannot fail.
    if (const std::optional<PlainCoordinate> plain = plainCoordinate(coordinate, decimalChar))
        return {plainDecimalDegreesText(*plain, decimalChar), plainValue(*plain)};
    const CheckedDegrees checked = checkedDegrees(coordinate, decimalChar);
    const CoordinatePieces& pieces = checked.pieces;
    const int degrees = checked.degrees;
    const std::string& joined = checked.joined;
    const long double value = checked.value;

    // Round the exact value degrees + k/600000 to units of 0.00001, halves away from zero:
    // units = degrees * 100000 + k / 6, with k = N / 10^f.
    const ExactDecimal minutes = exactDecimal(joined, decimalChar);
    // 128 bits: a long degree text times the denominator leaves the 64-bit range.
    const __int128 den = 6 * minutes.denominator;
    const __int128 num =
        static_cast<__int128>(degrees) * 100000 * den + (minutes.negative ? -minutes.numerator : minutes.numerator);
    const bool negative = num < 0;
    const __int128 magnitude = negative ? -num : num;
    const auto units = static_cast<std::int64_t>((2 * magnitude + den) / (2 * den));
    return {withDecimalPoint(fixedText(negative, units, 5, decimalChar, pieces.p - 3)), value};
}

std::string decimalDegreesText(std::string_view coordinate, char decimalChar)
{
    // The value of the common form takes two long double divisions, which a text does not need.
    if (const std::optional<PlainCoordinate> plain = plainCoordinate(coordinate, decimalChar))
        return plainDecimalDegreesText(*plain, decimalChar);
    return decimalDegrees(coordinate, decimalChar).text;
}

std::string degreesMinutesSeconds(std::string_view coordinate, char decimalChar)
{
    if (const std::optional<PlainCoordinate> plain = plainCoordinate(coordinate, decimalChar))
        return plainDegreesMinutesSecondsText(*plain, decimalChar);
    const CoordinatePieces pieces = cutCoordinate(coordinate);
    parseInteger(pieces.degrees); // must be a number, its value is not used
    // An empty fraction (4807.) is all padding; any other is checked as logged.
    if (!pieces.fraction.empty())
        parseInteger(pieces.fraction);
    const int j = parseInteger(paddedFraction(pieces.fraction));
    // Seconds = j * 60 / 10000; in units of 0.0001 s this is j * 60, rounded to hundredths.
    const std::int64_t tenThousandths = static_cast<std::int64_t>(j) * 60;
    const bool negative = tenThousandths < 0;
    const std::int64_t hundredths = (std::llabs(tenThousandths) + 50) / 100;

    std::string text(pieces.degrees);
    text += '\xB0';
    text += pieces.minutes;
    text += '\xB4';
    text += fixedText(negative, hundredths, 2, decimalChar, pieces.p - 3);
    text += '"';
    return text;
}

std::string kmhFromKnots(std::string_view knots)
{
    parseDecimal(knots, '.'); // the float conversion error for anything but a number
    // The digits of the magnitude, most significant first, and how many of them are decimals.
    std::string digits;
    std::size_t decimals = 0;
    bool fraction = false;
    for (char c : knots) {
        if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            digits.push_back(c);
            decimals += fraction ? 1 : 0;
        }
    }
    const bool negative = knots.starts_with('-');

    // digits * 1852, least significant digit first: the km/h with decimals + 3 decimals. Long
    // texts stay exact, as no binary number is involved.
    std::string product;
    unsigned carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const unsigned value = static_cast<unsigned>(*it - '0') * 1852 + carry;
        product.push_back(static_cast<char>('0' + value % 10));
        carry = value / 10;
    }
    for (; carry > 0; carry /= 10)
        product.push_back(static_cast<char>('0' + carry % 10));

    // Cut to tenths; the first digit cut off decides: 5 or more rounds the magnitude up.
    const std::size_t cut = decimals + 2; // digits below the tenths
    std::string tenths = product.size() > cut ? product.substr(cut) : std::string();
    if (product.size() >= cut && product[cut - 1] >= '5') {
        std::size_t i = 0;
        for (; i < tenths.size() && tenths[i] == '9'; ++i)
            tenths[i] = '0';
        if (i == tenths.size())
            tenths.push_back('1');
        else
            ++tenths[i];
    }
    while (tenths.size() < 2)
        tenths.push_back('0');
    while (tenths.size() > 2 && tenths.back() == '0')
        tenths.pop_back();
    std::reverse(tenths.begin(), tenths.end());
    tenths.insert(tenths.size() - 1, 1, '.');
    const bool zero = tenths.find_first_not_of("0.") == std::string::npos;
    return negative && !zero ? "-" + tenths : tenths;
}

namespace {

std::string replaceFirst(std::string_view text, char searched, char replacement)
{
    std::string result(text);
    const std::size_t at = result.find(searched);
    if (at != std::string::npos)
        result[at] = replacement;
    return result;
}

} // namespace

std::string signedText(bool negative, std::string text)
{
    return negative ? "-" + text : text;
}

void appendWithDecimalChar(std::string& out, std::string_view text, char decimalChar)
{
    const std::size_t start = out.size();
    out += text;
    // Listing fields are short: a loop beats a library search.
    for (std::size_t i = start; i < out.size(); ++i) {
        if (out[i] == '.') {
            out[i] = decimalChar;
            break;
        }
    }
}

std::string withDecimalComma(std::string_view text)
{
    return replaceFirst(text, '.', ',');
}

std::string withDecimalPoint(std::string_view text)
{
    return replaceFirst(text, ',', '.');
}

} // namespace kolvanto::core
