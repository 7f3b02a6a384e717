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
    for (; i + 16 <= body.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(body.data() + i));
        wideSum = _mm_xor_si128(wideSum, bytes);
        auto commas = splitting ? static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))) : 0U;
        for (; commas != 0 && splitting; commas &= commas - 1)
            splitting = endFieldAt(i + static_cast<std::size_t>(std::countr_zero(commas)));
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
