#include <gtest/gtest.h>

#include "core/Cp1252.h"

namespace kolvanto::core {
namespace {

TEST(Cp1252, RoundTripsEveryByte)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const auto back = core::utf8ToCp1252(core::cp1252ToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1252, KnownCharacters)
{
    EXPECT_EQ(core::cp1252ToUtf8("H\xF6he \xD6L 48\xB0"
                                 "07\xB4"),
              "Höhe ÖL 48°07´");
    EXPECT_EQ(core::cp1252ToUtf8("\x80"), "€");
    EXPECT_EQ(core::utf8ToCp1252("Prüfsummenfehler"), std::optional<std::string>("Pr\xFC"
                                                                                 "fsummenfehler"));
    EXPECT_EQ(core::utf8ToCp1252("€"), std::optional<std::string>("\x80"));
}

TEST(Cp1252, RefusesWhatTheCodePageCannotHold)
{
    EXPECT_FALSE(core::utf8ToCp1252("Ω").has_value());
    EXPECT_FALSE(core::utf8ToCp1252("\xF0\x9F\x98\x80").has_value()); // an emoji
    EXPECT_FALSE(core::utf8ToCp1252("\xC3").has_value());             // truncated sequence
    EXPECT_FALSE(core::utf8ToCp1252("\xFF").has_value());             // not UTF-8
}

} // namespace
} // namespace kolvanto::core
