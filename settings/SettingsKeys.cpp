#include "settings/SettingsKeys.h"

#include <algorithm>
#include <array>

namespace kolvanto::settings {

namespace {

constexpr SettingsKey integer(std::string_view section, std::string_view key, std::string_view value)
{
    return {section, key, ValueKind::Integer, value, false, 0, 0, true};
}

// An integer shown in a spin field: the field clamps what it is given to its range.
constexpr SettingsKey spin(std::string_view key, std::string_view value, int minimum, int maximum)
{
    return {"Setup", key, ValueKind::Integer, value, true, minimum, maximum, true};
}

constexpr SettingsKey boolean(std::string_view section, std::string_view key, std::string_view value)
{
    return {section, key, ValueKind::Boolean, value, false, 0, 0, true};
}

constexpr SettingsKey decimal(std::string_view key, std::string_view value)
{
    return {"Pref", key, ValueKind::Decimal, value, false, 0, 0, true};
}

constexpr SettingsKey text(std::string_view section, std::string_view key, std::string_view value)
{
    return {section, key, ValueKind::Text, value, false, 0, 0, true};
}

// Read by the program, never written back: only a user editing the file sets them.
constexpr SettingsKey debug(std::string_view key)
{
    return {"Debug", key, ValueKind::Boolean, "0", false, 0, 0, false};
}

// In the order the window reads them. [Pos] H is the window's left edge, [Size] H its height.
// clang-format off
constexpr std::array kKeys{
    integer("Navi", "Sys", "1"),
    boolean("Options", "ShowInfo", "0"),
    integer("Size", "H", "693"),
    integer("Size", "W", "853"),
    integer("Pos", "T", "20"),
    integer("Pos", "H", "20"),
    integer("Size", "NMH", "338"),
    integer("Size", "NMW", "440"),
    integer("Size", "NAH", "338"),
    integer("Size", "NAW", "398"),
    integer("Size", "STH", "223"),
    integer("Size", "STW", "843"),
    boolean("Setup", "DiC", "1"),
    spin("DiM", "1000", 0, 99000),
    spin("DiK", "50", 0, 300),
    boolean("Setup", "RwC", "1"),
    spin("RwG", "75", 0, 90),
    spin("RwK", "20", 0, 300),
    boolean("Setup", "StopC", "1"),
    spin("Stop", "3", 1, 8400),
    boolean("Setup", "SecC", "0"),
    spin("Sek", "30", 1, 100000),
    spin("MinDist", "50", 0, 20000),
    boolean("Setup", "AGC", "0"),
    decimal("StopSpeed", "1"),
    decimal("StartSpeed", "7"),
    integer("Pref", "HKor", "-48"),
    text("Pref", "CSVTrenner", ";"),
    integer("Pref", "TimeKor", "0"),
    text("Dir", "NMEA", ""),
    text("Dir", "Navi", ""),
    debug("Find"),
    debug("ShowErrorMenu"),
    debug("ShowError"),
};
// clang-format on

char foldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return foldCase(x) == foldCase(y); });
}

} // namespace

std::span<const SettingsKey> settingsKeys()
{
    return kKeys;
}

const SettingsKey* findSettingsKey(std::string_view section, std::string_view key)
{
    const auto found = std::ranges::find_if(
        kKeys, [&](const SettingsKey& entry) { return sameName(entry.section, section) && sameName(entry.key, key); });
    return found == kKeys.end() ? nullptr : &*found;
}

} // namespace kolvanto::settings
