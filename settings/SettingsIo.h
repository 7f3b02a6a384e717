#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The settings file on disk, read as bytes.
namespace kolvanto::settings {

struct FileBytes {
    bool exists = false; // false: there is no such file (nor its folder); bytes are empty
    bool regular = true; // false: something other than a regular file is there, not read
    std::string bytes;
};

// Which files are read: any that can be read (a stream named by the user, --ini <(...)), or
// regular files only (a settings file found by its place: a FIFO there would block the program,
// a device might never end, a folder is no file).
enum class FileKinds { Any, RegularOnly };

// The whole file; nothing when it exists but cannot be read (no permission, a folder). With
// RegularOnly, anything else at the path is not opened (or, should it appear between the look and
// the opening, not read) and gives exists and not regular.
std::optional<FileBytes> readFileBytes(const std::filesystem::path& path, FileKinds kinds = FileKinds::Any);

// The path as the user would read it in a message: absolute, in Windows-1252 where it can be.
std::string displayPath(const std::filesystem::path& path);

} // namespace kolvanto::settings
