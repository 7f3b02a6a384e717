#pragma once

#include <string>
#include <string_view>

#include "core/SentenceFields.h"

namespace kolvanto::core {

// A log line as the readers take it: its text and, where the log's reader split it ahead
// (packedSentenceFields), that split. A line without one is split by the reader that takes it;
// the two give the same reading.
class LogLine {
public:
    LogLine() = default;
    LogLine(std::string_view text, const PackedFields* split = nullptr) : m_text(text), m_split(split) {}
    LogLine(const std::string& text) : m_text(text) {}
    LogLine(const char* text) : m_text(text) {}

    std::string_view text() const { return m_text; }

    // The split made ahead, or nothing; an empty one counts as none.
    const PackedFields* split() const { return m_split != nullptr && !m_split->empty() ? m_split : nullptr; }

private:
    std::string_view m_text;
    const PackedFields* m_split = nullptr;
};

// The split of a line that a reader may take from end to end as its sentence: '$', a GGA or VTG
// name at the third character, and a '*' three characters before the end; empty for every other
// line and for a long one. Made ahead of the readers, where the log is read.
PackedFields packedSentenceFields(std::string_view line);

} // namespace kolvanto::core
