#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The settings file on disk, read as bytes.
namespace kolvanto::settings {

struct FileBytes {
    bool exists = false; // false: there is no such file (nor its folder); bytes are empty
    std::string bytes;
};

// The whole file; nothing when it exists but cannot be read (no permission, a folder).
std::optional<FileBytes> readFileBytes(const std::filesystem::path& path);

// The path as the user would read it in a message: absolute, in Windows-1252 where it can be.
std::string displayPath(const std::filesystem::path& path);

} // namespace kolvanto::settings
