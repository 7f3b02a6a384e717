#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kolvanto::cli {

// A log's bytes, read once into memory and held unchanged for as long as the object lives (the
// line views of a run point straight into them). A file that changes while it is read gives what
// was read. Logs are regular files, FIFOs (a pipeline's `<(...)`), or standard input for "-";
// other device files are refused, since one like /dev/zero never ends.
class LogFile {
public:
    // Throws LogFileError when the file cannot be opened or read, or is not a log file.
    explicit LogFile(const std::filesystem::path& path);

    std::string_view text() const { return m_text; }

private:
    std::string m_text;
};

// The message is German UTF-8 and names the file: "Datei <path> kann nicht geöffnet werden".
class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error for a file that cannot be opened or read, as it names the file.
LogFileError cannotOpenError(const std::filesystem::path& path);

} // namespace kolvanto::cli
