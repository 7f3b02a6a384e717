#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/SentenceFields.h"

namespace kolvanto::cli {

// A block of a log and its complete lines, as views into its bytes. A line never runs on into
// the next block: the start of a line that the block's bytes end in moves to the next block.
struct LineBlock {
    std::string bytes;
    std::vector<std::string_view> lines;
    // For each line, the split of the sentence a reader may take it for (core::packedSentenceFields).
    std::vector<core::PackedFields> packed;
    bool last = false;   // no block follows
    bool failed = false; // reading failed here; the log ends with this block as at its end
};

// Reads a file ahead of the run, on a thread of its own: block after block, each split into its
// lines and their sentences into fields, at most a few blocks ahead. So the copy from the kernel,
// a slow disk, the search for line breaks and the pass over each sentence's bytes cost the run no
// time where a second core is free, and memory holds a few blocks however long the log. Lines are
// split by route::splitCompleteLines.
class BlockReader {
public:
    static constexpr std::size_t kBlockSize = 1 << 17;
    // A line longer than this is damaged: it comes as its first kLongestLine bytes and the mark
    // kCutMark (ASCII's SUB, the character for damaged data), which no sentence ends in, and the
    // rest of it is read past without being kept. So memory holds a few blocks whatever a log holds.
    static constexpr std::size_t kLongestLine = 1 << 20;
    static constexpr char kCutMark = '\x1A';

    // Starts reading the descriptor from where it stands; the descriptor must stay open until the
    // reader is gone, and nothing else may read it meanwhile.
    explicit BlockReader(int descriptor);
    // Stops the thread and waits for it.
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // The next block, once read; after the last block an empty last one. What stopped the reader
    // (running out of memory) is thrown here, after the blocks it read before.
    LineBlock next();

    // A block the caller is done with, whose memory the next blocks reuse.
    void giveBack(LineBlock&& block);

private:
    void readAll();
    // Reads the next block, starting with the bytes carried over from the block before, and
    // leaves in carried the start of its last line if that is not complete.
    LineBlock readBlock(std::string& carried, bool& atEnd);
    // The block's bytes [0, used) are the start of a line longer than kLongestLine: the line cut
    // short becomes the block's only line, and the rest of it is read past, into the block's bytes
    // behind the cut; what follows its line break is left in carried.
    void cutLongLine(LineBlock& block, std::size_t used, std::string& carried, bool& atEnd);
    // Hands the block over, waiting while enough are ahead; false when the reader is stopping.
    bool deliver(LineBlock&& block);
    // A block given back, its memory reused, or a new one.
    LineBlock spareBlock();

    const int m_descriptor;
    std::mutex m_mutex;
    std::condition_variable m_blockReady; // the run waits for a block
    std::condition_variable m_roomFree;   // the reader waits for blocks to be taken
    std::deque<LineBlock> m_ready;
    std::vector<LineBlock> m_spare;
    bool m_finished = false; // the last block is delivered, or the reader stopped on m_error
    std::exception_ptr m_error;
    bool m_stopping = false;
    bool m_readerWaits = false;
    std::thread m_thread; // last: starts once the members above are made
};

// As much as the descriptor gives up to size bytes, or up to its end; -1 on a read error.
long readSome(int descriptor, char* into, std::size_t size);

} // namespace kolvanto::cli
