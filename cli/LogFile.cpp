#include "cli/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "cli/TemporaryFile.h"

namespace kolvanto::cli {
namespace {

bool isStandardInput(const std::filesystem::path& path)
{
    return path == "-";
}

// What may be read as a log: a named file must be regular or a FIFO; standard input may also be
// a socket or the terminal someone types into.
bool isLogKind(const struct stat& status, bool standardInput)
{
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) {
        return true;
    }
    return standardInput && (S_ISSOCK(status.st_mode) || ::isatty(STDIN_FILENO) == 1);
}

// A stream copied to its end into an unnamed temporary file, read from its start. Throws
// LogFileError: the temporary file's failure, or the cannot-open message for the stream's.
int copyToTemporaryFile(int stream, const std::filesystem::path& path)
{
    TemporaryFile copy;
    if (!copy.isOpen()) {
        throw LogFileError("Datei " + path.string() + ": " + copy.failure());
    }
    std::string block(BlockReader::kBlockSize, '\0');
    for (;;) {
        const ssize_t count = readSome(stream, block.data(), block.size());
        if (count < 0) {
            throw cannotOpenError(path);
        }
        if (count == 0) {
            break;
        }
        if (!copy.write(std::string_view(block.data(), static_cast<std::size_t>(count)))) {
            throw LogFileError("Datei " + path.string() + ": " + copy.failure());
        }
    }
    if (::lseek(copy.descriptor(), 0, SEEK_SET) != 0) {
        throw cannotOpenError(path);
    }
    return copy.release();
}

} // namespace

LogFileError cannotOpenError(const std::filesystem::path& path)
{
    return LogFileError("Datei " + path.string() + " kann nicht geöffnet werden");
}

LogFile::LogFile(const std::filesystem::path& path, LogPasses passes)
{
    const bool standardInput = isStandardInput(path);
    // Looked at before opening, since opening a device may already do something.
    struct stat status {};
    if (!standardInput && (::stat(path.c_str(), &status) != 0 || !isLogKind(status, false))) {
        throw cannotOpenError(path);
    }
    const int opened = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    m_descriptor.number = opened;
    m_descriptor.owned = !standardInput && opened >= 0;
    // And again once open, in case the path was replaced in between.
    if (opened < 0 || ::fstat(opened, &status) != 0 || !isLogKind(status, standardInput)) {
        throw cannotOpenError(path);
    }
    if (!S_ISREG(status.st_mode) && passes == LogPasses::One) {
        m_streamed = true;
    } else if (!S_ISREG(status.st_mode)) {
        const int copy = copyToTemporaryFile(opened, path);
        if (m_descriptor.owned) {
            ::close(opened);
        }
        m_descriptor.number = copy;
        m_descriptor.owned = true;
    }
    struct stat read {};
    if (!m_streamed && ::fstat(m_descriptor.number, &read) == 0 && read.st_size > 0)
        m_byteSize = static_cast<std::size_t>(read.st_size);
    startReading();
    // The first block now, so that a file that cannot be read fails here with its message.
    nextBlock();
    if (m_current.failed) {
        throw cannotOpenError(path);
    }
}

LogFile::~LogFile() = default;

LogFile::Descriptor::~Descriptor()
{
    if (owned) {
        ::close(number);
    }
}

void LogFile::startReading()
{
    m_reader.reset();
    if (!m_streamed) {
        ::lseek(m_descriptor.number, 0, SEEK_SET);
    }
    m_current = LineBlock{};
    m_before = LineBlock{};
    m_currentFirst = 0;
    m_beforeFirst = 0;
    holdLines(m_current.lines, m_currentFirst);
    m_reader = std::make_unique<BlockReader>(m_descriptor.number);
}

bool LogFile::nextBlock()
{
    if (m_current.last) {
        return false;
    }
    LineBlock next = m_reader->next();
    m_reader->giveBack(std::move(m_before));
    m_beforeFirst = m_currentFirst;
    m_currentFirst += static_cast<int>(m_current.lines.size());
    m_before = std::move(m_current);
    m_current = std::move(next);
    holdLines(m_current.lines, m_currentFirst, m_current.packed);
    return true;
}

bool LogFile::hasLine(int index)
{
    while (index >= m_currentFirst + static_cast<int>(m_current.lines.size())) {
        if (!nextBlock()) {
            return false;
        }
    }
    return index >= m_beforeFirst;
}

std::string_view LogFile::line(int index)
{
    const std::optional<core::LogLine> present = lineIfPresent(index);
    return present ? present->text() : std::string_view{};
}

std::optional<core::LogLine> LogFile::fetchLine(int index)
{
    if (!hasLine(index)) {
        return std::nullopt;
    }
    const LineBlock& block = index >= m_currentFirst ? m_current : m_before;
    const auto place = static_cast<std::size_t>(index - (index >= m_currentFirst ? m_currentFirst : m_beforeFirst));
    return core::LogLine(block.lines[place], block.packed.empty() ? nullptr : &block.packed[place]);
}

void LogFile::rewind()
{
    if (m_currentFirst == 0) {
        return; // still in the first block, which holds the first line on: the reader reads on
    }
    if (m_streamed) {
        // What was read is gone: the log ends here.
        m_reader.reset();
        m_current = LineBlock{};
        m_current.last = true;
        m_before = LineBlock{};
        m_currentFirst = 0;
        m_beforeFirst = 0;
        holdLines(m_current.lines, 0);
        return;
    }
    startReading();
    nextBlock();
}

} // namespace kolvanto::cli
