#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "core/FixedText.h"

namespace kolvanto::core {
namespace {

std::string byToChars(long double value, int decimals)
{
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

TEST(FixedText, WritesWhatToCharsWrites)
{
    // Halves to even on exact binary halves (1/256 = 0.00390625), signs of zero and of values
    // that round to zero, carries into the whole part, and magnitudes beyond the integer path.
    struct Row {
        long double value;
        int decimals;
        const char* expected;
    };
    for (const Row& row :
         {Row{48.1173L, 7, "48.1173000"}, Row{-11.5L, 7, "-11.5000000"}, Row{0.0L, 7, "0.0000000"},
          Row{-0.0L, 7, "-0.0000000"}, Row{1.0L / 256, 7, "0.0039062"}, Row{3.0L / 256, 7, "0.0117188"},
          Row{-1e-9L, 7, "-0.0000000"}, Row{9.99999996L, 7, "10.0000000"}, Row{179.99999999L, 7, "180.0000000"},
          Row{0.5L, 0, "0"}, Row{1.5L, 0, "2"}, Row{5e12L, 2, "5000000000000.00"}, Row{1e-30L, 7, "0.0000000"}}) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(fixedText(row.value, row.decimals), row.expected);
        EXPECT_EQ(fixedText(row.value, row.decimals), byToChars(row.value, row.decimals));
    }
}

TEST(FixedText, AgreesWithToCharsOverCoordinates)
{
    // Values as the readers make them (degrees plus minutes / 60) and arbitrary ones of every size
    // the integer path takes.
    std::mt19937_64 random(20240617);
    std::uniform_int_distribution<int> degrees(0, 180);
    std::uniform_int_distribution<int> minutes(0, 599999);
    std::uniform_real_distribution<double> any(-5e9, 5e9);
    for (int i = 0; i < 200000; ++i) {
        const long double coordinate = static_cast<long double>(degrees(random)) + (minutes(random) / 10000.0L) / 60.0L;
        const long double value =
            i % 2 == 0 ? coordinate : std::ldexp(static_cast<long double>(any(random)), -(i % 40));
        const long double signedValue = i % 3 == 0 ? -value : value;
        ASSERT_EQ(fixedText(signedValue, 7), byToChars(signedValue, 7)) << static_cast<double>(signedValue);
    }
}

} // namespace
} // namespace kolvanto::core
