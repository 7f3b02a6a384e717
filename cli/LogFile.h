#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "route/LogLines.h"

namespace kolvanto::cli {

// A log read line by line, a block at a time, as a run asks for its lines: memory holds a block
// and the lines in it, however long the log. Lines end as route::splitLines ends them. Logs are
// regular files, FIFOs (a pipeline's `<(...)`), or standard input for "-"; other device files are
// refused, since one like /dev/zero never ends. A stream is first copied into an unnamed
// temporary file, so that it can be read more than once (the GNSS reading looks through the log
// for a VTG sentence before the run). A file that changes while it is read gives what was read;
// one cut short gives fewer lines, never a crash.
class LogFile : public route::LogSource {
public:
    // Throws LogFileError when the file cannot be opened or read, or is not a log file.
    explicit LogFile(const std::filesystem::path& path);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool hasLine(int index) override;
    std::string_view line(int index) override;
    void rewind() override;

protected:
    std::optional<std::string_view> fetchLine(int index) override;

private:
    // Splits off every complete line of the block; false when it holds none.
    bool splitBlock();
    // Reads the next block, keeping the lines from keepFrom on; false at the end of the file.
    bool readMore(int keepFrom);
    // Moves the kept bytes from the block's position keepStart to the start of the block given
    // (the block itself or a larger one), the lines with them.
    void moveKept(std::size_t keepStart, std::string& to);

    int m_descriptor = -1;
    bool m_ownsDescriptor = false;
    std::string m_block;
    std::size_t m_used = 0; // bytes of the block read
    std::size_t m_next = 0; // where the next line starts in the block
    bool m_atEnd = false;   // the file has no bytes beyond the block
    bool m_readFailed = false;
    std::vector<std::string_view> m_lines; // the lines split, views into the block
    int m_firstIndex = 0;                  // the index of m_lines[0]
};

// The message is German UTF-8 and names the file: "Datei <path> kann nicht geöffnet werden".
class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error for a file that cannot be opened or read, as it names the file.
LogFileError cannotOpenError(const std::filesystem::path& path);

} // namespace kolvanto::cli
