#include "core/SentenceFields.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

namespace kolvanto::core {

#ifdef __SSE2__
namespace {

// The exclusive or of the sixteen bytes.
std::uint8_t foldedBytes(__m128i bytes)
{
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), bytes);
    std::uint64_t wide = halves[0] ^ halves[1];
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    return static_cast<std::uint8_t>(wide & 0xFF);
}

} // namespace
#endif

SentenceFields::SentenceFields(std::string_view body, std::size_t wanted)
{
    // The commas of sixteen bytes at a time, as a bit mask: a byte loop with a branch per byte
    // was the readers' largest cost. The same sixteen bytes go into the checksum.
    // The count and the current field's start kept in locals, which the compiler holds in
    // registers, rather than members written back at every comma.
    std::size_t count = 0;
    std::size_t start = 0;
    const std::size_t wantedFields = std::clamp<std::size_t>(wanted, 1, kMaxFields);
    // Ends the current field at the comma; false once the table is full.
    const auto endFieldAt = [&](std::size_t comma) {
        m_fields[count++] = {body.data() + start, comma - start};
        start = comma + 1;
        return count < wantedFields;
    };
    bool splitting = true;
    std::size_t i = 0;
    std::uint8_t sum = 0;
#ifdef __SSE2__
    const __m128i comma = _mm_set1_epi8(',');
    __m128i wideSum = _mm_setzero_si128();
    // The sixteen bytes from position at, of which only those in the lanes of fresh are new.
    const auto takeSixteen = [&](std::size_t at, __m128i fresh) {
        const __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(body.data() + at)), fresh);
        wideSum = _mm_xor_si128(wideSum, bytes);
        auto commas = splitting ? static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))) : 0U;
        for (; commas != 0 && splitting; commas &= commas - 1)
            splitting = endFieldAt(at + static_cast<std::size_t>(std::countr_zero(commas)));
    };
    const __m128i allLanes = _mm_set1_epi8(-1);
    for (; i + 16 <= body.size(); i += 16)
        takeSixteen(i, allLanes);
    // The rest as the last sixteen bytes of the text, the lanes already taken masked off: a byte
    // loop of varying length mispredicted its end on nearly every sentence.
    if (i < body.size() && body.size() >= 16) {
        const auto taken = static_cast<char>(16 - (body.size() - i));
        const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        takeSixteen(body.size() - 16, _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(taken - 1))));
        i = body.size();
    }
    sum = foldedBytes(wideSum);
#endif
    for (; i < body.size(); ++i) {
        sum ^= static_cast<std::uint8_t>(body[i]);
        if (splitting && body[i] == ',')
            splitting = endFieldAt(i);
    }
    // The field after the last comma runs to the end.
    if (splitting)
        m_fields[count++] = {body.data() + start, body.size() - start};
    m_count = count;
    m_checksum = sum;
}

} // namespace kolvanto::core
