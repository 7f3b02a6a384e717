#include "core/SentenceFields.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

namespace kolvanto::core {
namespace {

#ifdef __SSE2__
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
#endif

// What one pass over a text gives besides its commas.
struct SplitSums {
    std::size_t commaCount = 0;
    std::uint8_t checksum = 0;
    bool holdsStar = false;
};

// One pass over a text: its checksum, whether it holds a '*', and into commas the places of its
// first commas, at least SentenceFields::kMaxFields of them where it has them (commas holds twice
// as many).
template <typename Offset> SplitSums split(std::string_view body, Offset* commas)
{
    // The commas of sixteen bytes at a time, as a bit mask: a byte loop with a branch per byte
    // was the readers' largest cost. The same sixteen bytes go into the checksum. Every comma of a
    // step is noted while fewer than kMaxFields are; the fields are cut from them when asked for.
    // The count kept in a local, which the compiler holds in a register.
    constexpr std::size_t kMaxFields = SentenceFields::kMaxFields;
    std::size_t count = 0;
    std::size_t i = 0;
    std::uint8_t sum = 0;
    const auto noteComma = [&](std::size_t at) { commas[count++] = static_cast<Offset>(at); };
#ifdef __SSE2__
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i star = _mm_set1_epi8('*');
    __m128i wideSum = _mm_setzero_si128();
    __m128i stars = _mm_setzero_si128();
    // The sixteen bytes from position at, of which only those in the lanes of fresh are new.
    const auto takeSixteen = [&](std::size_t at, __m128i fresh) {
        const __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(body.data() + at)), fresh);
        wideSum = _mm_xor_si128(wideSum, bytes);
        stars = _mm_or_si128(stars, _mm_cmpeq_epi8(bytes, star));
        if (count >= kMaxFields)
            return;
        for (auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))); found != 0;
             found &= found - 1)
            noteComma(at + static_cast<std::size_t>(std::countr_zero(found)));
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
    bool holdsStar = _mm_movemask_epi8(stars) != 0;
#else
    bool holdsStar = false;
#endif
    for (; i < body.size(); ++i) {
        sum ^= static_cast<std::uint8_t>(body[i]);
        holdsStar = holdsStar || body[i] == '*';
        if (body[i] == ',' && count < kMaxFields)
            noteComma(i);
    }
    return {count, sum, holdsStar};
}

} // namespace

SentenceFields::SentenceFields(std::string_view body, std::size_t wanted) : m_body(body)
{
    const SplitSums whole = split(body, m_commas.data());
    m_commaCount = whole.commaCount;
    // The fields: one more than the commas, at most those wanted; the last runs to its comma.
    m_count = std::min(whole.commaCount + 1, std::clamp<std::size_t>(wanted, 1, kMaxFields));
    m_checksum = whole.checksum;
    m_holdsStar = whole.holdsStar;
}

PackedFields::PackedFields(std::string_view body)
{
    if (body.size() > kMaxBody)
        return;
    std::array<std::uint8_t, 2 * SentenceFields::kMaxFields> commas;
    const SplitSums whole = split(body, commas.data());
    std::copy_n(commas.begin(), m_commas.size(), m_commas.begin());
    m_commaCount = static_cast<std::uint8_t>(std::min(whole.commaCount, SentenceFields::kMaxFields));
    m_checksum = whole.checksum;
    m_holdsStar = whole.holdsStar;
    m_made = true;
}

} // namespace kolvanto::core
