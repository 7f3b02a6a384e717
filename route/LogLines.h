#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/SentenceFields.h"

namespace kolvanto::route {

// The lines of a log text, as views into it: CR LF, a lone CR and a lone LF each end a line, and
// an empty last line after a final break is not counted. The text must outlive the views.
std::vector<std::string_view> splitLines(std::string_view text);

// Reading at the index equal to the line count gives an empty text, as the run relies on.
inline std::string_view lineAt(const std::vector<std::string_view>& lines, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < lines.size() ? lines[static_cast<std::size_t>(index)]
                                                                        : std::string_view{};
}

// The lines of a log as a run reads them: one after the other, by index from 0. A run asks for
// the lines in order, going back at most one line behind the furthest it has asked for, so a
// source may forget everything before that and need not know the line count in advance.
class LogSource {
public:
    virtual ~LogSource() = default;

    // Whether the log has a line at index.
    virtual bool hasLine(int index) = 0;

    // The line at index; the index after the last line gives an empty text. The view is valid
    // until the next call.
    virtual std::string_view line(int index) = 0;

    // The line at index, or nothing where the log has none: both questions in one call, for a
    // reader that asks them of every line. The view is valid until the next call. A line among
    // those the source holds (holdLines) is answered here, without a call through the source.
    std::optional<std::string_view> lineIfPresent(int index)
    {
        if (holds(index))
            return m_held[heldPlace(index)];
        return fetchLine(index);
    }

    // Whether the line at index is among those the source holds (holdLines): hasLine without a
    // call through the source for them.
    bool holds(int index) const { return index >= m_heldFirst && heldPlace(index) < m_held.size(); }

    // The split of the line at index made where the source read it (core::packedSentenceFields),
    // for a line among those it holds; nothing for the others. Valid as the views of lineIfPresent.
    const core::PackedFields* heldPackedFields(int index) const
    {
        if (!holds(index) || m_heldPacked.empty())
            return nullptr;
        return &m_heldPacked[heldPlace(index)];
    }

    // Back to the first line, for a second pass over the log.
    virtual void rewind() = 0;

protected:
    // Names the lines the source holds in memory now, the first of them at index first, and the
    // splits it made of them (one for each line, or none); they must stay as they are until the
    // source names others or changes them.
    void holdLines(std::span<const std::string_view> lines, int first, std::span<const core::PackedFields> packed = {})
    {
        m_held = lines;
        m_heldFirst = first;
        m_heldPacked = packed;
    }

    // lineIfPresent for a line outside those held.
    virtual std::optional<std::string_view> fetchLine(int index)
    {
        if (!hasLine(index))
            return std::nullopt;
        return line(index);
    }

private:
    // The place of a held line among those held.
    std::size_t heldPlace(int index) const { return static_cast<std::size_t>(index - m_heldFirst); }

    std::span<const std::string_view> m_held;
    int m_heldFirst = 0;
    std::span<const core::PackedFields> m_heldPacked; // empty, or one for each line held
};

// The lines held in memory as views (the window's log, tests).
class LineList : public LogSource {
public:
    explicit LineList(const std::vector<std::string_view>& lines) : m_lines(lines) { holdLines(m_lines, 0); }

    bool hasLine(int index) override { return index >= 0 && static_cast<std::size_t>(index) < m_lines.size(); }
    std::string_view line(int index) override { return lineAt(m_lines, index); }
    void rewind() override {}

private:
    const std::vector<std::string_view>& m_lines;
};

} // namespace kolvanto::route
