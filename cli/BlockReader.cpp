#include "cli/BlockReader.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/LogLine.h"
#include "route/LogLines.h"

namespace kolvanto::cli {
namespace {

// Blocks read ahead of the one the run works on: the reader fills them up to the most, and once
// it has waited, goes on when half of them are taken, so that it wakes once for several blocks.
constexpr std::size_t kMostBlocksAhead = 8;
constexpr std::size_t kBlocksAheadToGoOn = kMostBlocksAhead / 2;

} // namespace

long readSome(int descriptor, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(descriptor, into, size);
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

BlockReader::BlockReader(int descriptor) : m_descriptor(descriptor), m_thread([this] { readAll(); }) {}

BlockReader::~BlockReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_roomFree.notify_one();
    m_thread.join();
}

LineBlock BlockReader::next()
{
    std::unique_lock lock(m_mutex);
    m_blockReady.wait(lock, [this] { return !m_ready.empty() || m_finished; });
    if (m_ready.empty()) {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        LineBlock end;
        end.last = true;
        return end;
    }
    LineBlock block = std::move(m_ready.front());
    m_ready.pop_front();
    const bool wake = m_readerWaits && m_ready.size() <= kBlocksAheadToGoOn;
    lock.unlock();
    if (wake) {
        m_roomFree.notify_one();
    }
    return block;
}

void BlockReader::giveBack(LineBlock&& block)
{
    if (block.bytes.size() != kBlockSize) {
        return; // grown for a long line, or the empty end
    }
    block.lines.clear();
    block.packed.clear();
    const std::lock_guard lock(m_mutex);
    m_spare.push_back(std::move(block));
}

LineBlock BlockReader::spareBlock()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            LineBlock block = std::move(m_spare.back());
            m_spare.pop_back();
            return block;
        }
    }
    LineBlock block;
    block.bytes.resize(kBlockSize);
    return block;
}

void BlockReader::readAll()
{
    std::exception_ptr error;
    try {
        std::string carried; // the start of the line that the block before ended in
        bool atEnd = false;
        while (!atEnd) {
            if (!deliver(readBlock(carried, atEnd))) {
                return;
            }
        }
    } catch (...) {
        error = std::current_exception(); // out of memory: the run learns of it at this point
    }
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = error;
    }
    m_blockReady.notify_one();
}

LineBlock BlockReader::readBlock(std::string& carried, bool& atEnd)
{
    LineBlock block = spareBlock();
    block.failed = false;
    block.last = false;
    while (block.bytes.size() < 2 * carried.size()) {
        block.bytes.resize(2 * block.bytes.size());
    }
    carried.copy(block.bytes.data(), carried.size());
    std::size_t used = carried.size();
    for (;;) {
        const long count = readSome(m_descriptor, block.bytes.data() + used, block.bytes.size() - used);
        if (count <= 0) {
            atEnd = true;
            block.failed = count < 0;
        } else {
            used += static_cast<std::size_t>(count);
        }
        if (atEnd || used == block.bytes.size()) {
            const std::size_t rest = route::splitCompleteLines(block.bytes.data(), used, atEnd, block.lines);
            if (!block.lines.empty() || atEnd) {
                carried.assign(block.bytes, rest, used - rest);
                break;
            }
            if (used > kLongestLine) {
                cutLongLine(block, used, carried, atEnd);
                break;
            }
            block.bytes.resize(2 * block.bytes.size()); // a line longer than the block
        }
    }
    block.packed.reserve(block.lines.size());
    for (std::string_view& line : block.lines) {
        if (line.size() > kLongestLine) {
            // Complete in the block, but as long as one cut short: cut short too.
            const std::size_t start = static_cast<std::size_t>(line.data() - block.bytes.data());
            block.bytes[start + kLongestLine] = kCutMark;
            line = std::string_view(line.data(), kLongestLine + 1);
        }
        block.packed.push_back(core::packedSentenceFields(line));
    }
    block.last = atEnd;
    return block;
}

void BlockReader::cutLongLine(LineBlock& block, std::size_t used, std::string& carried, bool& atEnd)
{
    char* const data = block.bytes.data();
    data[kLongestLine] = kCutMark;
    block.lines.emplace_back(data, kLongestLine + 1);
    const std::size_t from = kLongestLine + 1; // the bytes behind the cut take what is read past
    std::size_t start = from;
    bool afterCarriageReturn = false; // the data before ended in a CR, whose LF may come first
    for (;;) {
        if (afterCarriageReturn && start < used) {
            start += data[start] == '\n' ? 1 : 0;
            carried.assign(data + start, used - start);
            return;
        }
        const std::size_t lineBreak = route::firstLineBreak(data, start, used);
        if (lineBreak < used) {
            std::size_t next = lineBreak + 1;
            if (data[lineBreak] == '\r' && next == used) {
                afterCarriageReturn = true;
            } else {
                next += data[lineBreak] == '\r' && data[next] == '\n' ? 1 : 0;
                carried.assign(data + next, used - next);
                return;
            }
        }
        if (atEnd) {
            carried.clear();
            return;
        }
        const long count = readSome(m_descriptor, data + from, block.bytes.size() - from);
        if (count <= 0) {
            atEnd = true;
            block.failed = count < 0;
            carried.clear();
            return;
        }
        start = from;
        used = from + static_cast<std::size_t>(count);
    }
}

bool BlockReader::deliver(LineBlock&& block)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_ready.size() >= kMostBlocksAhead) {
            m_readerWaits = true;
            m_roomFree.wait(lock, [this] { return m_ready.size() <= kBlocksAheadToGoOn || m_stopping; });
            m_readerWaits = false;
        }
        if (m_stopping) {
            return false;
        }
        m_ready.push_back(std::move(block));
    }
    m_blockReady.notify_one();
    return true;
}

} // namespace kolvanto::cli
