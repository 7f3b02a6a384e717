#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kolvanto::core {

// The fields of a sentence: the text the checksum covers, split at every comma. Field 0 is the
// sentence name; a field the sentence does not have reads as empty. At most `wanted` fields
// (kMaxFields at most) are kept: the last of them runs to the next comma, and what follows it is
// not looked at. The fields kept are the same whatever the number wanted.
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

private:
    // Only the first m_count are set: a sentence has far fewer fields than the array holds, and
    // clearing the whole array for every sentence showed in the profile.
    struct Piece {
        const char* data;
        std::size_t size;
    };

    // Ends the current field at the comma at position comma; false once the table is full.
    bool endFieldAt(std::string_view body, std::size_t comma);

    std::array<Piece, kMaxFields> m_fields;
    std::size_t m_count = 0;
    std::size_t m_wanted = kMaxFields;
    std::size_t m_start = 0; // where the field being split starts
};

} // namespace kolvanto::core
