#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>

#include "core/ConversionError.h"
#include "core/Parsing.h"

namespace kolvanto::core {
namespace {

// The message a conversion raises, or "" when it does not raise.
template <typename F> std::string messageOf(F&& convert)
{
    try {
        convert();
    } catch (const core::ConversionError& e) {
        return e.what();
    }
    return "";
}

TEST(Parsing, IntegerReadsSignAndDigitsInRange)
{
    struct Row {
        const char* text;
        int expected;
    };
    for (const Row& row : {Row{"0", 0}, Row{"08", 8}, Row{"-12", -12}, Row{"+7", 7}, Row{"-0", 0},
                           Row{"2147483647", 2147483647}, Row{"-2147483648", -2147483647 - 1}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(core::parseInteger(row.text), row.expected);
    }
}

TEST(Parsing, IntegerRejectsEverythingElseNamingTheText)
{
    for (const char* text :
         {"", "-", "+", " 1", "1 ", "1.5", "0x1F", "$1F", "12a", "2147483648", "-2147483649", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(messageOf([&] { core::parseInteger(text); }),
                  std::string("'") + text + "' ist kein g\xFCltiger Integerwert");
    }
}

TEST(Parsing, DecimalReadsWithTheGivenSeparator)
{
    struct Row {
        const char* text;
        char separator;
        long double expected;
    };
    for (const Row& row :
         {Row{"010,2", ',', 10.2L}, Row{"010.2", '.', 10.2L}, Row{"10", ',', 10.0L}, Row{"5,", ',', 5.0L},
          Row{",5", ',', 0.5L}, Row{"-1,25", ',', -1.25L}, Row{"+3", '.', 3.0L}, Row{"0,00", ',', 0.0L}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(core::parseDecimal(row.text, row.separator), row.expected);
    }
}

TEST(Parsing, DecimalRejectsOtherSeparatorsExponentsAndBlanks)
{
    struct Row {
        const char* text;
        char separator;
    };
    for (const Row& row : {Row{"010.2", ','}, Row{"1,2,3", ','}, Row{"1e5", '.'}, Row{" 1", '.'}, Row{"1 ", '.'},
                           Row{"", '.'}, Row{",", ','}, Row{"-", '.'}, Row{"abc", '.'}, Row{"inf", '.'}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(messageOf([&] { core::parseDecimal(row.text, row.separator); }),
                  std::string("'") + row.text + "' ist kein g\xFCltiger Gleitkommawert");
    }
}

TEST(Parsing, TimeOfDayReadsOneOrTwoDigitPieces)
{
    EXPECT_EQ(core::parseTimeOfDay("12:35:19", ':'), 45319);
    EXPECT_EQ(core::parseTimeOfDay("1:2:3", ':'), 3723);
    EXPECT_EQ(core::parseTimeOfDay("23.59.59", '.'), 86399);
    EXPECT_EQ(core::parseTimeOfDay("00:00:00", ':'), 0);
}

TEST(Parsing, TimeOfDayRejectsOutOfRangeAndMalformedTexts)
{
    for (const char* text : {"24:00:00", "25:00:00", "12:60:00", "12:00:60", "::", "12:35", "12:35:19:00", "123:5:19",
                             "12:3a:19", "12.35.19", "-1:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(messageOf([&] { core::parseTimeOfDay(text, ':'); }),
                  std::string("'") + text + "' ist keine g\xFCltige Uhrzeit");
    }
}

TEST(Parsing, LongTimeFollowsTheFormat)
{
    core::RunOptions german;
    EXPECT_EQ(core::formatLongTime(45319, german), "12:35:19");
    EXPECT_EQ(core::formatLongTime(5, german), "00:00:05");

    core::RunOptions dotted = german;
    dotted.timeChar = '.';
    EXPECT_EQ(core::formatLongTime(45319, dotted), "12.35.19");

    core::RunOptions english = german;
    english.longTimeFormat = "hh:mm:ss AMPM";
    EXPECT_EQ(core::formatLongTime(45319, english), "12:35:19 PM");
    EXPECT_EQ(core::formatLongTime(3600 + 60 + 1, english), "01:01:01 AM");
    EXPECT_EQ(core::formatLongTime(0, english), "12:00:00 AM");
    EXPECT_EQ(core::formatLongTime(13 * 3600, english), "01:00:00 PM");

    core::RunOptions shortHours = german;
    shortHours.longTimeFormat = "h:mm:ss";
    EXPECT_EQ(core::formatLongTime(9 * 3600, shortHours), "9:00:00");
    EXPECT_EQ(core::formatLongTime(13 * 3600 + 7, shortHours), "13:00:07");
}

} // namespace
} // namespace kolvanto::core

namespace kolvanto::core {
namespace {

TEST(Parsing, DecimalIsCorrectlyRoundedLikeAFullConversion)
{
    // The quick path divides exact integers; it must agree bit for bit with a full conversion.
    std::uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string text = std::to_string(state >> (state % 40));
        const std::size_t dot = (state >> 7) % (text.size() + 1);
        text.insert(dot, 1, '.');
        SCOPED_TRACE(text);
        long double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
        if (text == ".")
            continue;
        EXPECT_EQ(core::parseDecimal(text, '.'), expected);
    }
}

} // namespace
} // namespace kolvanto::core
