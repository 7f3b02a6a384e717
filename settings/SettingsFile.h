#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvanto::settings {

struct Settings;

// A value of the file that the program cannot use, and the value it uses instead, as the file would
// hold it; Windows-1252 like the file.
struct UnusableValue {
    std::string section, key;
    std::string value; // as the file holds it
    std::string used;

    bool operator==(const UnusableValue&) const = default;
};

// The settings file Kolvanto.Ini held in memory as the bytes it has (see IniDocument), so that a
// write changes only the values of our own keys and adds those missing. Section and key names
// match without regard to case. Values are Windows-1252 bytes; a NUL is a byte like any other.
class SettingsFile {
public:
    SettingsFile();
    ~SettingsFile();
    SettingsFile(SettingsFile&&) noexcept;
    SettingsFile& operator=(SettingsFile&&) noexcept;
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // A missing file gives an empty one; a file that exists but cannot be read, and anything
    // at the path that is not a regular file (a FIFO, a device, a folder: not opened), throws
    // SettingsError("Datei <path> kann nicht ge\xF6" "ffnet werden").
    static SettingsFile load(const std::filesystem::path& path);

    // The file from bytes already read (a stream that can be read only once).
    static SettingsFile parse(std::string_view bytes);

    // One value as text, as if the file held it (the converter's --set); section/key case-insensitive.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    // The value as the file holds it (blanks around it removed); nullopt if the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // All keys in table order: defaults for missing or unreadable values, spin values clamped to
    // their controls' ranges, the check boxes set in the order DiC RwC StopC SecC AGC under the
    // exclusion rule (a checked AGC leaves the four rule boxes unchecked; checking a rule box
    // unchecks AGC), [Dir] defaulting to programDir. With unusable, the values that could not be
    // used are added to it in table order: numbers that cannot be read, spin values out of their
    // range, and a [Navi] Sys that names no format (the run then keeps the first, MN|4.2).
    Settings read(char decimalChar, std::string_view programDir, std::vector<UnusableValue>* unusable = nullptr) const;

    // Every key but the [Debug] ones, in table order; unknown sections, keys and comments kept.
    void write(const Settings& settings, char decimalChar);

    // The whole file at once (temporary file and rename, Windows-1252), keeping its mode; on failure,
    // and for a file the user may not write, throws
    // SettingsError("nach <full path> kann nicht geschrieben werden") and leaves the old file intact.
    void save(const std::filesystem::path& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kolvanto::settings
