#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/LogLine.h"

namespace kolvanto::route {

// Splits off the complete lines of data[0, size) into lines and returns where the rest starts. A
// line ends at its first CR or LF; CR LF is one break. A line that runs to the end of the data is
// complete only when atEnd, and so is one whose CR is the last byte, as an LF may follow it. Every
// reader of a log splits its lines here.
std::size_t splitCompleteLines(const char* data, std::size_t size, bool atEnd, std::vector<std::string_view>& lines);

// The place of the first CR or LF in data[from, to), or to.
std::size_t firstLineBreak(const char* data, std::size_t from, std::size_t to);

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
    // reader that asks them of every line. The line carries the split the source made of it
    // where it made one (core::packedSentenceFields). Its views are valid until the next call. A
    // line among those the source holds (holdLines) is answered here, without a call through the
    // source.
    std::optional<core::LogLine> lineIfPresent(int index)
    {
        if (!holds(index))
            return fetchLine(index);
        const std::size_t place = heldPlace(index);
        return core::LogLine(m_held[place], m_heldPacked.empty() ? nullptr : &m_heldPacked[place]);
    }

    // Whether the line at index is among those the source holds (holdLines): hasLine without a
    // call through the source for them.
    bool holds(int index) const { return index >= m_heldFirst && heldPlace(index) < m_held.size(); }

    // Back to the first line, for a second pass over the log.
    virtual void rewind() = 0;

    // The log's size in bytes where the source knows it before reading it (a file, the lines in
    // memory), else 0: what a pass that gathers the fixes reserves its memory by.
    virtual std::size_t byteSize() const { return 0; }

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
    virtual std::optional<core::LogLine> fetchLine(int index)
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
    std::size_t byteSize() const override
    {
        std::size_t bytes = 0;
        for (const std::string_view line : m_lines)
            bytes += line.size() + 1;
        return bytes;
    }

private:
    const std::vector<std::string_view>& m_lines;
};

} // namespace kolvanto::route
