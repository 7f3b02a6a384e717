#include "core/SentenceFields.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

namespace kolvanto::core {

SentenceFields::SentenceFields(std::string_view body, std::size_t wanted)
    : m_wanted(std::clamp<std::size_t>(wanted, 1, kMaxFields))
{
    // The commas of sixteen bytes at a time, as a bit mask: a byte loop with a branch per byte
    // was the readers' largest cost.
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i comma = _mm_set1_epi8(',');
    for (; i + 16 <= body.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(body.data() + i));
        auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        for (; commas != 0; commas &= commas - 1) {
            if (!endFieldAt(body, i + static_cast<std::size_t>(std::countr_zero(commas))))
                return;
        }
    }
#endif
    for (; i < body.size(); ++i) {
        if (body[i] == ',' && !endFieldAt(body, i))
            return;
    }
    // The field after the last comma runs to the end.
    m_fields[m_count++] = {body.data() + m_start, body.size() - m_start};
}

bool SentenceFields::endFieldAt(std::string_view body, std::size_t comma)
{
    m_fields[m_count++] = {body.data() + m_start, comma - m_start};
    m_start = comma + 1;
    return m_count < m_wanted;
}

} // namespace kolvanto::core
