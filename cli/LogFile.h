#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/BlockReader.h"
#include "route/LogLines.h"

namespace kolvanto::cli {

// How often a run reads its log from the start: the GNSS reading looks through the log for a VTG
// sentence before the run.
enum class LogPasses { One, Several };

// A log read line by line, a block at a time, as a run asks for its lines: memory holds a few
// blocks and the lines in them, however long the log and its lines (a line longer than
// BlockReader::kLongestLine comes cut short, as a damaged line); the blocks are read ahead
// (BlockReader). Lines end as route::splitLines ends them. Logs are regular files, FIFOs (a
// pipeline's `<(...)`), or standard input for "-"; other device files are refused, since one like
// /dev/zero never ends. A stream read in several passes is first copied into an unnamed temporary
// file; read in one pass, it is read as it comes, and can be read again only while the run is
// still in its first block. A file that changes while it is read gives what was read; one cut
// short gives fewer lines, never a crash.
class LogFile : public route::LogSource {
public:
    // Throws LogFileError when the file cannot be opened or read, or is not a log file, or the
    // copy of a stream cannot be made (the message then names the temporary folder and the reason).
    explicit LogFile(const std::filesystem::path& path, LogPasses passes = LogPasses::Several);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool hasLine(int index) override;
    std::string_view line(int index) override;
    // Back to the first line; a stream read as it comes that is past its first block has no
    // lines after this.
    void rewind() override;

    // The size of the file read (or of the copy of a stream); 0 for a stream read as it comes.
    std::size_t byteSize() const override { return m_byteSize; }

    // Whether rewind() gives the log again from its first line.
    bool canReadAgain() const { return !m_streamed || m_currentFirst == 0; }

protected:
    std::optional<core::LogLine> fetchLine(int index) override;

private:
    // The next block becomes the current one, the current one the one before; false after the last.
    bool nextBlock();
    // Reads from the start of the file.
    void startReading();

    // The descriptor closes after the reader, which reads it, has stopped.
    struct Descriptor {
        int number = -1;
        bool owned = false;
        ~Descriptor();
    };
    Descriptor m_descriptor;
    std::unique_ptr<BlockReader> m_reader;
    // The block the run reads in and the one before it, which holds the line before the first of
    // this one; their first lines' indexes.
    LineBlock m_current;
    LineBlock m_before;
    int m_currentFirst = 0;
    int m_beforeFirst = 0;
    bool m_streamed = false; // a stream read as it comes, without a copy
    std::size_t m_byteSize = 0;
};

// The message is German UTF-8 and names the file: "Datei <path> kann nicht geöffnet werden".
class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error for a file that cannot be opened or read, as it names the file.
LogFileError cannotOpenError(const std::filesystem::path& path);

} // namespace kolvanto::cli
