#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kolvanto::core {

class PackedFields;

// The fields of a sentence: the text the checksum covers, split at every comma. Field 0 is the
// sentence name; a field the sentence does not have reads as empty. At most `wanted` fields
// (kMaxFields at most) are kept: the last of them runs to the next comma, and what follows it is
// split no further. The fields kept are the same whatever the number wanted. The checksum of the
// whole text is taken in the same pass: a reader needs both, and one pass over the bytes costs
// less than two.
class SentenceFields {
public:
    static constexpr std::size_t kMaxFields = 16;

    explicit SentenceFields(std::string_view body, std::size_t wanted = kMaxFields);
    // The same fields from the packed split of the same body (not empty), without a pass over it.
    // Inline, so that only the commas of the fields wanted are unpacked.
    SentenceFields(std::string_view body, const PackedFields& packed, std::size_t wanted = kMaxFields);

    std::string_view operator[](std::size_t n) const
    {
        // The bound of the array as well, so that the compiler sees no index past it.
        if (n >= m_count || n >= kMaxFields)
            return {};
        const std::size_t start = n == 0 ? 0 : m_commas[n - 1] + 1;
        const std::size_t end = n < m_commaCount ? m_commas[n] : m_body.size();
        return std::string_view(m_body.data() + start, end - start);
    }

    std::size_t size() const { return m_count; }

    // The NMEA checksum of the whole text (see nmeaChecksum), however many fields are kept.
    std::uint8_t checksum() const { return m_checksum; }

    // Whether the text holds a '*', which ends a sentence: noted in the same pass for a caller
    // that took a whole line for a sentence before searching it for its first '*'.
    bool holdsStar() const { return m_holdsStar; }

private:
    // The places of the first commas, at least the kMaxFields a field can end at where the text has
    // them: a step of sixteen bytes notes all of its commas without a check for each, so the table
    // holds a whole step beyond them. Only the first m_commaCount are set.
    std::string_view m_body;
    std::array<std::size_t, 2 * kMaxFields> m_commas;
    std::size_t m_commaCount = 0;
    std::size_t m_count = 0;
    std::uint8_t m_checksum = 0;
    bool m_holdsStar = false;
};

// The split of a short sentence in a few bytes: made where the log is read, on the thread that
// reads it ahead, and made back into the same SentenceFields where a reader takes the sentence,
// so that the pass over its bytes costs the run no time.
class PackedFields {
public:
    static constexpr std::size_t kMaxBody = 255;

    // Empty: no split.
    PackedFields() = default;
    // The split of the body; empty where the body is longer than kMaxBody.
    explicit PackedFields(std::string_view body);

    bool empty() const { return !m_made; }

private:
    friend class SentenceFields;
    std::array<std::uint8_t, SentenceFields::kMaxFields> m_commas{};
    std::uint8_t m_commaCount = 0; // at most kMaxFields: a field never ends at a comma after those
    std::uint8_t m_checksum = 0;
    bool m_holdsStar = false;
    bool m_made = false;
};

inline SentenceFields::SentenceFields(std::string_view body, const PackedFields& packed, std::size_t wanted)
    : m_body(body), m_commaCount(packed.m_commaCount), m_checksum(packed.m_checksum), m_holdsStar(packed.m_holdsStar)
{
    const std::size_t kept = wanted < 1 ? 1 : wanted > kMaxFields ? kMaxFields : wanted;
    // Field n ends at comma n, and only the fields below `kept` are read.
    for (std::size_t i = 0; i < kept; ++i)
        m_commas[i] = packed.m_commas[i];
    m_count = m_commaCount + 1 < kept ? m_commaCount + 1 : kept;
}

} // namespace kolvanto::core
