#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kolvanto::cli {

// A log file's bytes, read once and held unchanged for as long as the object lives: a regular
// file is mapped into memory (the line views of a run point straight into it), anything else
// (a pipe, a device) is read into a buffer.
class LogFile {
public:
    // Throws LogFileError when the file cannot be opened or read.
    explicit LogFile(const std::filesystem::path& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    std::string_view text() const { return m_text; }

private:
    void readStream(int descriptor);

    void* m_mapping = nullptr;
    std::size_t m_mappedSize = 0;
    std::string m_buffer;
    std::string_view m_text;
};

// The message is German UTF-8 and names the file: "Datei <path> kann nicht geöffnet werden".
class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kolvanto::cli
