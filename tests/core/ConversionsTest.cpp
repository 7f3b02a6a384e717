#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/ConversionError.h"
#include "core/Conversions.h"

namespace kolvanto::core {
namespace {

std::string errorOf(std::string_view coordinate, bool grad)
{
    try {
        if (grad)
            core::degreesMinutesSeconds(coordinate, ',');
        else
            core::decimalDegrees(coordinate, ',').text;
    } catch (const core::ConversionError& e) {
        return e.what();
    }
    return "";
}

// degree sign, acute accent and quotation mark as degreesMinutesSeconds joins them
std::string grad(const std::string& degrees, const std::string& minutes, const std::string& seconds)
{
    return degrees + "\xB0" + minutes + "\xB4" + seconds + "\"";
}

TEST(DecimalDegrees, WorkedExamples)
{
    struct Row {
        const char* coordinate;
        const char* dez;
        long double value;
        const char* seconds; // with ',' as locale separator
        const char* degreeText;
        const char* minuteText;
    };
    const Row rows[] = {
        {"4807.0380", "48.11730", 48.1173L, "2,28", "48", "07"},
        {"01131.0000", "11.51667", 11.0L + 31.0L / 60.0L, "0,00", "011", "31"},
        {"5321.6802", "53.36134", 53.0L + 21.6802L / 60.0L, "40,81", "53", "21"},
        {"00630.3372", "6.50562", 6.50562L, "20,23", "006", "30"},
        {"4807.0383", "48.11731", 48.117305L, "2,30", "48", "07"},
        {"0000.0000", "0.00000", 0.0L, "0,00", "00", "00"},
        {"17959.9999", "180.00000", 179.0L + 59.9999L / 60.0L, "59,99", "179", "59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.coordinate);
        const core::DecimalDegrees degrees = core::decimalDegrees(row.coordinate, ',');
        EXPECT_EQ(degrees.text, row.dez);
        EXPECT_NEAR(static_cast<double>(degrees.value), static_cast<double>(row.value), 1e-12);
        EXPECT_EQ(core::degreesMinutesSeconds(row.coordinate, ','), grad(row.degreeText, row.minuteText, row.seconds));
    }
}

TEST(DecimalDegrees, RoundsTheExactHalfUpInEveryPosition)
{
    // k mod 6 == 3 lies exactly between two results; the floating-point value of some of these
    // halves lies below the half, so only exact arithmetic rounds all of them up.
    for (int k = 3; k < 600000; k += 6 * 977) {
        const long long units = (k + 3) / 6;
        char coordinate[16];
        std::snprintf(coordinate, sizeof coordinate, "48%02d.%04d", k / 10000, k % 10000);
        char expected[16];
        std::snprintf(expected, sizeof expected, "48.%05lld", units);
        SCOPED_TRACE(coordinate);
        EXPECT_EQ(core::decimalDegrees(coordinate, '.').text, expected);
    }
}

// Texts of the common form take a shorter way than the others; both give the same. Leading zeros
// that make a degree text of four characters send the same coordinate to the full reading: the
// texts are never shorter than four, so the width it asks for pads nothing.
TEST(DecimalDegrees, CommonFormGivesWhatTheFullReadingGives)
{
    for (const char* degrees : {"0", "48", "179"}) {
        for (int k = 0; k < 600000; k += 2 * 977 + 1) {
            char coordinate[16];
            std::snprintf(coordinate, sizeof coordinate, "%s%02d.%04d", degrees, k / 10000, k % 10000);
            const std::string zeros(4 - std::string_view(degrees).size(), '0');
            const std::string longer = zeros + coordinate;
            SCOPED_TRACE(coordinate);
            for (const char decimal : {',', '.', '/'}) {
                const DecimalDegrees common = decimalDegrees(coordinate, decimal);
                const DecimalDegrees full = decimalDegrees(longer, decimal);
                EXPECT_EQ(common.text, full.text);
                EXPECT_EQ(decimalDegreesText(coordinate, decimal), full.text);
                EXPECT_EQ(decimalDegreesText(longer, decimal), full.text);
                EXPECT_EQ(common.value, full.value);
                EXPECT_EQ(zeros + degreesMinutesSeconds(coordinate, decimal), degreesMinutesSeconds(longer, decimal));
            }
        }
    }
}

TEST(DecimalDegrees, ShortFractionsArePaddedToFourDigits)
{
    // Receivers that write three decimals or fewer mean the same minutes as with four: read
    // unpadded, 4807.038 lands 12 km off at 48.01173.
    struct Row {
        const char* coordinate;
        const char* dez;
        long double value;
        const char* seconds;
        const char* degreeText;
        const char* minuteText;
    };
    const Row rows[] = {
        {"4807.038", "48.11730", 48.1173L, "2,28", "48", "07"},
        {"4807.0380", "48.11730", 48.1173L, "2,28", "48", "07"},
        {"01131.5", "11.52500", 11.525L, "30,00", "011", "31"},
        {"01131.000", "11.51667", 11.0L + 31.0L / 60.0L, "0,00", "011", "31"},
        {"4807.", "48.11667", 48.0L + 7.0L / 60.0L, "0,00", "48", "07"},
        {"3352.12", "33.86867", 33.0L + 52.12L / 60.0L, "7,20", "33", "52"},
        // Four or more digits: only the first four count, as before.
        {"4807.03805", "48.11730", 48.1173L, "2,28", "48", "07"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.coordinate);
        const core::DecimalDegrees degrees = core::decimalDegrees(row.coordinate, ',');
        EXPECT_EQ(degrees.text, row.dez);
        EXPECT_NEAR(static_cast<double>(degrees.value), static_cast<double>(row.value), 1e-12);
        EXPECT_EQ(core::degreesMinutesSeconds(row.coordinate, ','), grad(row.degreeText, row.minuteText, row.seconds));
    }
}

TEST(DecimalDegrees, SeparatorOfTheLocale)
{
    EXPECT_EQ(core::decimalDegrees("4807.0380", '.').text, "48.11730");
    EXPECT_EQ(core::degreesMinutesSeconds("4807.0380", '.'), grad("48", "07", "2.28"));
    // A separator that is neither ',' nor '.' stays in the text.
    EXPECT_EQ(core::decimalDegrees("4807.0380", '/').text, "48/11730");
}

TEST(DecimalDegrees, MinimumWidthPadsLongDegreeTexts)
{
    // Eight degree characters ask for a width of 8; "0.20000" has 7 and "0,00" 4.
    EXPECT_EQ(core::decimalDegrees("0000000012.0000", ',').text, " 0.20000");
    EXPECT_EQ(core::degreesMinutesSeconds("0000000012.0000", ','), grad("00000000", "12", "    0,00"));
}

TEST(DecimalDegrees, MalformedPiecesRaiseTheConversionError)
{
    struct Row {
        const char* coordinate;
        bool grad;
        const char* message;
    };
    const Row rows[] = {
        {"480703800", false, "'' ist kein g\xFCltiger Integerwert"},
        {"48.07", false, "'' ist kein g\xFCltiger Integerwert"},
        {"4x07.0380", false, "'4x' ist kein g\xFCltiger Integerwert"},
        {"4807.03a0", false, "'0703a0' ist kein g\xFCltiger Gleitkommawert"},
        {"", false, "'' ist kein g\xFCltiger Integerwert"},
        {"4807.03a0", true, "'03a0' ist kein g\xFCltiger Integerwert"},
        // A short fraction is named as logged, not with its padding.
        {"4807.3a", false, "'073a' ist kein g\xFCltiger Gleitkommawert"},
        {"4807.3a", true, "'3a' ist kein g\xFCltiger Integerwert"},
        {"4807.-", true, "'-' ist kein g\xFCltiger Integerwert"},
        {"4x07.0380", true, "'4x' ist kein g\xFCltiger Integerwert"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.coordinate);
        EXPECT_EQ(errorOf(row.coordinate, row.grad), row.message);
    }
}

TEST(KmhFromKnots, ExactDecimalRoundedHalfUp)
{
    struct Row {
        const char* knots;
        const char* kmh;
    };
    const Row rows[] = {
        {"12.5", "23.2"}, // 23.15 exactly; in binary floating point it lies below the half
        {"0.27", "0.5"},
        {"0.000", "0.0"},
        {"1", "1.9"},
        {"100", "185.2"},
        {"0.05", "0.1"},
        {"5.4", "10.0"},
        {"53.995680345572354", "100.0"},
        {"022.4", "41.5"},
        {".5", "0.9"},
        {"5.", "9.3"},
        {"-12.5", "-23.2"},
        {"-0.01", "0.0"}, // no sign on a speed that rounds to zero
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.knots);
        EXPECT_EQ(core::kmhFromKnots(row.knots), row.kmh);
    }
}

TEST(KmhFromKnots, NotANumberRaisesTheFloatErrorWithTheText)
{
    for (const char* knots : {"abc", "1,5", "1.2.3", "", "-", "1e3"}) {
        SCOPED_TRACE(knots);
        try {
            core::kmhFromKnots(knots);
            ADD_FAILURE() << "no error";
        } catch (const core::ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(knots) + "' ist kein g\xFCltiger Gleitkommawert");
        }
    }
}

TEST(DecimalSeparators, ReplaceOnlyTheFirstOccurrence)
{
    // Appended behind what the text holds already.
    const auto appended = [](std::string_view text, char decimalChar) {
        std::string out = "x;";
        core::appendWithDecimalChar(out, text, decimalChar);
        return out;
    };
    EXPECT_EQ(appended("0.9", ','), "x;0,9");
    EXPECT_EQ(appended("1.2.3", ','), "x;1,2.3");
    EXPECT_EQ(appended("545", ','), "x;545");
    EXPECT_EQ(appended("48.11730", '.'), "x;48.11730");
    EXPECT_EQ(appended("", ','), "x;");
    EXPECT_EQ(core::withDecimalComma("48.11730"), "48,11730");
    EXPECT_EQ(core::withDecimalComma("1.2.3"), "1,2.3");
    EXPECT_EQ(core::withDecimalPoint("48,11730"), "48.11730");
    EXPECT_EQ(core::withDecimalPoint("48.11730"), "48.11730");
    EXPECT_EQ(core::withDecimalPoint(""), "");
}

} // namespace
} // namespace kolvanto::core

namespace kolvanto::core {
namespace {

// The quick reading of common coordinates gives exactly what the full reading gives, and leaves
// every other text (signs, blanks, short fractions, a comma, too many degree digits) to it.
TEST(Conversions, PlainCoordinateValueIsTheFullValueOrNothing)
{
    for (const char* text :
         {"4807.0380", "01131.0000", "0000.0000", "17959.9999", "907.1234", "4807.03801x", "9959.9999", "00000.0001"}) {
        SCOPED_TRACE(text);
        for (const char decimal : {',', '.'}) {
            const std::optional<long double> quick = plainCoordinateValue(text, decimal);
            ASSERT_TRUE(quick.has_value());
            EXPECT_EQ(*quick, decimalDegreesValue(text, decimal));
        }
    }
    for (const char* text : {"", "4807.038", "4807", "-4807.0380", "+4807.0380", " 4807.0380", "4807,0380",
                             "123407.0380", "07.0380", "48a7.0380", "4807.03a0", "4807..0380", "4807.0380"}) {
        SCOPED_TRACE(text);
        const char decimal = std::string_view(text) == "4807.0380" ? '5' : ',';
        EXPECT_FALSE(plainCoordinateValue(text, decimal).has_value());
    }
    // Every digit replaced by a byte just outside the digits, a byte above 127, a NUL, a blank
    // or a second '.': no plain form.
    for (const std::string_view common : {std::string_view("4807.0380"), std::string_view("01131.0999")}) {
        for (std::size_t at = 0; at < common.size(); ++at) {
            if (common[at] == '.')
                continue;
            for (const char bad : {'/', ':', '\x80', '\xB0', '\0', ' ', '.'}) {
                std::string text(common);
                text[at] = bad;
                SCOPED_TRACE(testing::Message() << at << " " << static_cast<int>(bad));
                EXPECT_FALSE(plainCoordinateValue(text, ',').has_value());
            }
        }
    }
}

} // namespace
} // namespace kolvanto::core
