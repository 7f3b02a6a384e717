#include "cli/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "cli/TemporaryFile.h"

namespace kolvanto::cli {
namespace {

constexpr std::size_t kBlockSize = 1 << 17;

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

// As much as the descriptor gives up to size bytes, or up to its end; -1 on a read error.
ssize_t readSome(int descriptor, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(descriptor, into, size);
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

// Calls found(position) for every CR and LF in [from, to), in order, until it returns false:
// sixteen bytes at a time, as log lines are short and a search for each of the two bytes from
// each line's start would pass over every line more than once. An LF right after a CR in the
// same sixteen bytes is left out: it belongs to the CR's line break, and most logs end their
// lines with CR LF.
template <typename Found> void forEachLineBreak(const char* data, std::size_t from, std::size_t to, Found found)
{
    std::size_t i = from;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= to; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        for (unsigned hits = crs | (lfs & ~(crs << 1)); hits != 0; hits &= hits - 1) {
            if (!found(i + static_cast<std::size_t>(std::countr_zero(hits))))
                return;
        }
    }
#endif
    for (; i < to; ++i) {
        if ((data[i] == '\r' || data[i] == '\n') && !found(i))
            return;
    }
}

// A stream copied to its end into an unnamed temporary file, read from its start; -1 on failure.
int copyToTemporaryFile(int stream)
{
    TemporaryFile copy;
    if (!copy.isOpen()) {
        return -1;
    }
    std::string block(kBlockSize, '\0');
    for (;;) {
        const ssize_t count = readSome(stream, block.data(), block.size());
        if (count < 0) {
            return -1;
        }
        if (count == 0) {
            break;
        }
        if (!copy.write(std::string_view(block.data(), static_cast<std::size_t>(count)))) {
            return -1;
        }
    }
    if (::lseek(copy.descriptor(), 0, SEEK_SET) != 0) {
        return -1;
    }
    return copy.release();
}

} // namespace

LogFileError cannotOpenError(const std::filesystem::path& path)
{
    return LogFileError("Datei " + path.string() + " kann nicht geöffnet werden");
}

LogFile::LogFile(const std::filesystem::path& path)
{
    const bool standardInput = isStandardInput(path);
    // Looked at before opening, since opening a device may already do something.
    struct stat status {};
    if (!standardInput && (::stat(path.c_str(), &status) != 0 || !isLogKind(status, false))) {
        throw cannotOpenError(path);
    }
    const int opened = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    m_descriptor = opened;
    m_ownsDescriptor = !standardInput && opened >= 0;
    // And again once open, in case the path was replaced in between.
    if (opened < 0 || ::fstat(opened, &status) != 0 || !isLogKind(status, standardInput)) {
        throw cannotOpenError(path);
    }
    if (!S_ISREG(status.st_mode)) {
        const int copy = copyToTemporaryFile(opened);
        if (m_ownsDescriptor) {
            ::close(opened);
        }
        m_descriptor = copy;
        m_ownsDescriptor = copy >= 0;
        if (copy < 0) {
            throw cannotOpenError(path);
        }
    }
    m_block.resize(kBlockSize);
    // The first block now, so that a file that cannot be read fails here with its message.
    hasLine(0);
    if (m_readFailed) {
        throw cannotOpenError(path);
    }
}

LogFile::~LogFile()
{
    if (m_ownsDescriptor) {
        ::close(m_descriptor);
    }
}

bool LogFile::hasLine(int index)
{
    while (index >= m_firstIndex + static_cast<int>(m_lines.size())) {
        if (!splitBlock() && !readMore(index - 1)) {
            return false;
        }
    }
    return index >= m_firstIndex;
}

std::string_view LogFile::line(int index)
{
    return lineIfPresent(index).value_or(std::string_view{});
}

std::optional<std::string_view> LogFile::fetchLine(int index)
{
    if (!hasLine(index)) {
        return std::nullopt;
    }
    return m_lines[static_cast<std::size_t>(index - m_firstIndex)];
}

void LogFile::rewind()
{
    if (m_firstIndex == 0 && m_next == m_used && m_atEnd) {
        return; // the whole log is one block, and split
    }
    ::lseek(m_descriptor, 0, SEEK_SET);
    m_used = 0;
    m_next = 0;
    m_atEnd = false;
    m_lines.clear();
    m_firstIndex = 0;
    holdLines(m_lines, m_firstIndex);
}

// A line ends at its first CR or LF; CR LF is one break, a lone CR or LF one too. A line that
// runs to the end of the block is complete only at the end of the file, and so is one that ends
// with the block's last byte being a CR, which an LF may follow.
bool LogFile::splitBlock()
{
    const std::size_t before = m_lines.size();
    const char* data = m_block.data();
    // The members the loop changes kept in locals, which stay in registers: a store through a
    // line's view could otherwise change them for all the compiler knows.
    const std::size_t used = m_used;
    const bool atEnd = m_atEnd;
    std::size_t next = m_next;
    forEachLineBreak(data, next, used, [&](std::size_t end) {
        if (end < next)
            return true; // the LF of a CR LF
        const bool carriageReturn = data[end] == '\r';
        if (carriageReturn && end + 1 == used && !atEnd)
            return false;
        const std::size_t breakLength = carriageReturn && end + 1 < used && data[end + 1] == '\n' ? 2 : 1;
        m_lines.emplace_back(data + next, end - next);
        next = end + breakLength;
        return true;
    });
    if (atEnd && next < used) {
        m_lines.emplace_back(data + next, used - next);
        next = used;
    }
    m_next = next;
    holdLines(m_lines, m_firstIndex);
    return m_lines.size() > before;
}

void LogFile::moveKept(std::size_t keepStart, std::string& to)
{
    const char* from = m_block.data() + keepStart;
    std::memmove(to.data(), from, m_used - keepStart);
    for (std::string_view& line : m_lines) {
        line = std::string_view(to.data() + (line.data() - from), line.size());
    }
    m_used -= keepStart;
    m_next -= keepStart;
}

bool LogFile::readMore(int keepFrom)
{
    if (m_atEnd) {
        return false;
    }
    // The lines a run may still go back to move to the front with the rest of the block.
    const int first = std::clamp(keepFrom, m_firstIndex, m_firstIndex + static_cast<int>(m_lines.size()));
    const auto kept = m_lines.begin() + (first - m_firstIndex);
    const std::size_t keepStart =
        kept == m_lines.end() ? m_next : static_cast<std::size_t>(kept->data() - m_block.data());
    m_lines.erase(m_lines.begin(), kept);
    m_firstIndex = first;
    // A line longer than the block makes the block grow.
    if (m_used - keepStart == m_block.size()) {
        std::string grown(m_block.size() * 2, '\0');
        moveKept(keepStart, grown);
        m_block.swap(grown);
    } else {
        moveKept(keepStart, m_block);
    }
    holdLines(m_lines, m_firstIndex);
    const ssize_t count = readSome(m_descriptor, m_block.data() + m_used, m_block.size() - m_used);
    if (count <= 0) {
        m_readFailed = count < 0;
        m_atEnd = true; // after the first block a read error ends the log as its end does
        return m_next < m_used;
    }
    m_used += static_cast<std::size_t>(count);
    return true;
}

} // namespace kolvanto::cli
