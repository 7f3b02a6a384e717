#include "route/LogLines.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>

namespace kolvanto::route {
namespace {

// The CR and LF bytes of 64 bytes as two bit masks, bit n for the byte at n.
struct LineBreakMasks {
    std::uint64_t carriageReturns = 0;
    std::uint64_t lineFeeds = 0;
};

#ifdef __SSE2__
LineBreakMasks lineBreakMasks(const char* bytes)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    LineBreakMasks masks;
    for (int part = 0; part < 4; ++part) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
        const auto crs = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, cr)));
        const auto lfs = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, lf)));
        masks.carriageReturns |= std::uint64_t{crs} << (16 * part);
        masks.lineFeeds |= std::uint64_t{lfs} << (16 * part);
    }
    return masks;
}
#endif

// Calls found(position) for every CR and LF in [from, to), in order, until it returns false:
// 64 bytes at a time, which hold about one log line, so that the search runs without a branch
// that depends on the bytes. An LF right after a CR is left out: it belongs to the CR's line
// break, and most logs end their lines with CR LF. Only the found call of the byte loop at the
// end may see such an LF.
template <typename Found> void forEachLineBreak(const char* data, std::size_t from, std::size_t to, Found found)
{
    std::size_t i = from;
#ifdef __SSE2__
    std::uint64_t carriageReturnBefore = 0; // the last byte of the 64 before was a CR
    for (; i + 64 <= to; i += 64) {
        const LineBreakMasks masks = lineBreakMasks(data + i);
        std::uint64_t hits =
            masks.carriageReturns | (masks.lineFeeds & ~((masks.carriageReturns << 1) | carriageReturnBefore));
        carriageReturnBefore = masks.carriageReturns >> 63;
        for (; hits != 0; hits &= hits - 1) {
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

} // namespace

std::size_t splitCompleteLines(const char* data, std::size_t size, bool atEnd, std::vector<std::string_view>& lines)
{
    std::size_t next = 0;
    forEachLineBreak(data, 0, size, [&](std::size_t end) {
        if (end < next)
            return true; // the LF of a CR LF
        const bool carriageReturn = data[end] == '\r';
        if (carriageReturn && end + 1 == size && !atEnd)
            return false;
        const std::size_t breakLength = carriageReturn && end + 1 < size && data[end + 1] == '\n' ? 2 : 1;
        lines.emplace_back(data + next, end - next);
        next = end + breakLength;
        return true;
    });
    if (atEnd && next < size) {
        lines.emplace_back(data + next, size - next);
        next = size;
    }
    return next;
}

std::size_t firstLineBreak(const char* data, std::size_t from, std::size_t to)
{
    std::size_t found = to;
    forEachLineBreak(data, from, to, [&found](std::size_t at) {
        found = at;
        return false;
    });
    return found;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 48 + 1);
    splitCompleteLines(text.data(), text.size(), true, lines);
    return lines;
}

} // namespace kolvanto::route
