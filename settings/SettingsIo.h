#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The settings file on disk, read and written as bytes.
namespace kolvanto::settings {

struct FileBytes {
    bool exists = false; // false: there is no such file (nor its folder); bytes are empty
    std::string bytes;
};

// The whole file; nothing when it exists but cannot be read (no permission, a folder).
std::optional<FileBytes> readFileBytes(const std::filesystem::path& path);

// Writes the bytes to a new file beside the target and renames it over the target, so the target
// holds either its old or its new content. A symbolic link is followed and stays a link; an
// existing file keeps its permissions. False when any step fails; the target is then untouched.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes);

// The path as the user would read it in a message: absolute, in Windows-1252 where it can be.
std::string displayPath(const std::filesystem::path& path);

} // namespace kolvanto::settings
