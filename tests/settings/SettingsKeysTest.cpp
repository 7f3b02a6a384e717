#include <gtest/gtest.h>

#include "settings/SettingsKeys.h"

#include <string_view>

namespace kolvanto::settings {
namespace {

TEST(SettingsKeys, FindsKeysWithoutRegardToCase)
{
    struct Row {
        std::string_view section, key;
        std::string_view wantSection, wantKey;
    };
    const Row rows[] = {
        {"Navi", "Sys", "Navi", "Sys"},
        {"setup", "dim", "Setup", "DiM"},
        {"PREF", "csvtrenner", "Pref", "CSVTrenner"},
        {"pos", "H", "Pos", "H"},   // the window's left edge ...
        {"SIZE", "h", "Size", "H"}, // ... is not its height
        {"debug", "SHOWERROR", "Debug", "ShowError"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "." + std::string(row.key));
        const settings::SettingsKey* found = settings::findSettingsKey(row.section, row.key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->section, row.wantSection);
        EXPECT_EQ(found->key, row.wantKey);
    }
}

TEST(SettingsKeys, UnknownKeysAreNotFound)
{
    EXPECT_EQ(settings::findSettingsKey("Setup", "Farbe"), nullptr);
    EXPECT_EQ(settings::findSettingsKey("Size", "T"), nullptr); // T stands in [Pos] only
    EXPECT_EQ(settings::findSettingsKey("Extra", "Sys"), nullptr);
    EXPECT_EQ(settings::findSettingsKey("Setup", "DiMx"), nullptr);
    EXPECT_EQ(settings::findSettingsKey("Setup", "Di"), nullptr);
    EXPECT_EQ(settings::findSettingsKey("", ""), nullptr);
}

} // namespace
} // namespace kolvanto::settings
