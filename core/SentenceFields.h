#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kolvanto::core {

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

} // namespace kolvanto::core
