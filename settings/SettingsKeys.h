#pragma once

#include <span>
#include <string_view>

namespace kolvanto::settings {

// How a value is held in the settings file.
enum class ValueKind { Integer, Boolean, Decimal, Text };

// One key of the settings file: where it stands, how its value reads and what it defaults to.
struct SettingsKey {
    std::string_view section; // "Navi", "Options", "Size", "Pos", "Setup", "Pref", "Dir", "Debug"
    std::string_view key;     // "Sys", "ShowInfo", "H", ...
    ValueKind kind;
    std::string_view defaultValue; // as the file would hold it; empty for [Dir] (meaning: the program folder)
    bool hasRange;                 // spin fields only
    int minimum, maximum;
    bool written; // false for the three [Debug] keys
};

// The one table of keys, in the order the window reads them.
std::span<const SettingsKey> settingsKeys();

// The key of that section and name, compared without regard to case; nullptr if there is none.
const SettingsKey* findSettingsKey(std::string_view section, std::string_view key);

} // namespace kolvanto::settings
