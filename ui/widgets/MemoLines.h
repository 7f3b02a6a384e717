#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <vector>

#include "ui/widgets/MemoEdit.h"

namespace kolvanto::ui {

// Calls piece(QStringView) for every line of the text: "\r\n", "\r", "\n" and U+2029 each end a
// line, so a text with n line breaks has n + 1 pieces (an empty text one empty piece).
template <typename Piece> void forEachMemoLine(QStringView text, Piece&& piece)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t code = data[i];
        // Most characters are printable ASCII or letters: one comparison passes them.
        if (code > u'\r' && code != u'\x2029')
            continue;
        if (code == u'\n' || code == u'\x2029') {
            piece(text.sliced(start, i - start));
            start = i + 1;
        } else if (code == u'\r') {
            piece(text.sliced(start, i - start));
            if (i + 1 < size && data[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    piece(text.sliced(start));
}

// Where a text inserted at a place ends.
MemoPosition memoTextEnd(MemoPosition from, QStringView text);

// A memo's text as one string per line, never fewer than one line. The lines sit in a vector
// with a gap at the last place edited, so that typing, splitting and joining lines cost the
// lines they touch (and the distance from the last edit), and appending costs the lines added.
class MemoLines {
public:
    MemoLines();

    int count() const { return static_cast<int>(m_store.size()) - (m_gapEnd - m_gapStart); }
    const QString& at(int index) const { return m_store[storeIndex(index)]; }
    bool isEmpty() const { return count() == 1 && at(0).isEmpty(); }
    MemoPosition end() const;
    // The nearest place in the text: the line clamped to the lines, the column to the line.
    MemoPosition clamp(MemoPosition position) const;

    void setText(QStringView text);
    // Takes the lines as they are (none counts as one empty line) and gives back the store of the
    // ones held before, for letting go of (it may hold empty strings of the gap between them):
    // no line is copied or moved, so handing over millions of lines costs nothing.
    std::vector<QString> replaceLines(std::vector<QString> lines);
    // Adds the text at the end of the last line; its line breaks start new lines.
    void append(QStringView text);
    // Puts the text in at the place (which must be in the text) and says where it ends.
    MemoPosition insert(MemoPosition at, QStringView text);
    // Takes out the text between two places, from <= to.
    void remove(MemoPosition from, MemoPosition to);

    // The text between two places, from <= to, lines joined by "\n".
    QString text(MemoPosition from, MemoPosition to) const;
    QString plainText() const;

    // The length of plainText(), kept as the text changes.
    qint64 characterCount() const { return m_characters; }
    // A place as an offset into plainText(), and back (the offset clamped to the text). Both
    // read the lengths of the lines from the nearest line indexed before (every kIndexStride-th
    // line's offset, indexed when first asked for and kept until an edit above it), so that
    // assistive technology asking at every caret move costs neither a copy of the text nor a
    // pass over it.
    qint64 offsetOf(MemoPosition position) const;
    MemoPosition positionOf(qint64 offset) const;

private:
    static constexpr int kIndexStride = 256;

    int storeIndex(int index) const { return index < m_gapStart ? index : index + (m_gapEnd - m_gapStart); }
    QString& lineAt(int index) { return m_store[storeIndex(index)]; }
    // Moves the gap so that it begins before the line of that index.
    void moveGap(int index);
    void reserveGap(int lines);
    void addLineAtGap(QStringView text);
    // Lines from that index on changed or moved: their indexed offsets are stale.
    void changedFrom(int line) { m_indexed = std::min(m_indexed, line / kIndexStride + 1); }
    // The length of a line with its line break.
    qint64 stretch(int line) const { return at(line).size() + 1; }
    // Indexes the offsets of the lines up to that index's stride.
    void indexUpTo(int slot) const;

    std::vector<QString> m_store;
    int m_gapStart = 0;
    int m_gapEnd = 0;
    qint64 m_characters = 0;
    // m_index[k] is the offset of line k * kIndexStride, for k < m_indexed.
    mutable std::vector<qint64> m_index{0};
    mutable int m_indexed = 1;
};

} // namespace kolvanto::ui
