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
        return n < kMaxFields && n < m_count ? std::string_view(m_fields[n].data, m_fields[n].size)
                                             : std::string_view{};
    }

    std::size_t size() const { return m_count; }

    // The NMEA checksum of the whole text (see nmeaChecksum), however many fields are kept.
    std::uint8_t checksum() const { return m_checksum; }

private:
    // Only the first m_count are set: a sentence has far fewer fields than the array holds, and
    // clearing the whole array for every sentence showed in the profile.
    struct Piece {
        const char* data;
        std::size_t size;
    };

    std::array<Piece, kMaxFields> m_fields;
    std::size_t m_count = 0;
    std::uint8_t m_checksum = 0;
};

} // namespace kolvanto::core
