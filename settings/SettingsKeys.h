#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/Settings.h"

namespace kolvanto::settings {

// How a value is held in the settings file; the order of the alternatives of SettingsField.
enum class ValueKind { Integer, Boolean, Decimal, Text };

// The member of Settings that a key fills, with the type that gives its kind.
using SettingsField =
    std::variant<int& (*)(Settings&), bool& (*)(Settings&), double& (*)(Settings&), std::string& (*)(Settings&)>;

// One key of the settings file: where it stands, the member it fills and, for the values of spin
// fields, the range they are clamped to. Its default is that member's value in Settings{}.
struct SettingsKey {
    std::string_view section; // "Navi", "Options", "Size", "Pos", "Setup", "Pref", "Dir", "Karte", "Debug"
    std::string_view key;     // "Sys", "ShowInfo", "H", ...
    SettingsField field;
    bool hasRange = false; // spin fields only
    int minimum = 0, maximum = 0;
    bool written = true; // false for the three [Debug] keys

    ValueKind kind() const { return static_cast<ValueKind>(field.index()); }
};

// The one table of keys, in the order the window reads them.
std::span<const SettingsKey> settingsKeys();

// The key of that section and name, compared without regard to case; nullptr if there is none.
const SettingsKey* findSettingsKey(std::string_view section, std::string_view key);

} // namespace kolvanto::settings
