#include "ui/widgets/MemoLines.h"

#include <algorithm>
#include <utility>

namespace kolvanto::ui {

MemoPosition memoTextEnd(MemoPosition from, QStringView text)
{
    MemoPosition end = from;
    bool first = true;
    forEachMemoLine(text, [&](QStringView piece) {
        if (first) {
            end.column += static_cast<int>(piece.size());
            first = false;
        } else {
            ++end.line;
            end.column = static_cast<int>(piece.size());
        }
    });
    return end;
}

MemoLines::MemoLines() : m_store(1) {}

MemoPosition MemoLines::end() const
{
    const int last = count() - 1;
    return {last, static_cast<int>(at(last).size())};
}

MemoPosition MemoLines::clamp(MemoPosition position) const
{
    const int line = std::clamp(position.line, 0, count() - 1);
    return {line, std::clamp(position.column, 0, static_cast<int>(at(line).size()))};
}

void MemoLines::setText(QStringView text)
{
    m_store.clear();
    m_store.emplace_back();
    m_gapStart = 1;
    m_gapEnd = 1;
    m_characters = 0;
    m_indexed = 1;
    append(text);
}

std::vector<QString> MemoLines::replaceLines(std::vector<QString> lines)
{
    if (lines.empty())
        lines.emplace_back();
    std::vector<QString> old;
    old.swap(m_store);
    m_store.swap(lines);
    m_gapStart = static_cast<int>(m_store.size());
    m_gapEnd = m_gapStart;
    // The running count and the offsets' index belong to the lines just taken in: one pass over
    // the line lengths, which lie side by side in the store.
    m_characters = static_cast<qint64>(m_store.size()) - 1;
    for (const QString& line : m_store)
        m_characters += line.size();
    m_indexed = 1;
    return old;
}

void MemoLines::append(QStringView text)
{
    changedFrom(count() - 1);
    moveGap(count());
    bool first = true;
    forEachMemoLine(text, [&](QStringView piece) {
        if (first) {
            lineAt(count() - 1).append(piece);
            first = false;
        } else {
            addLineAtGap(piece);
            ++m_characters;
        }
        m_characters += piece.size();
    });
}

MemoPosition MemoLines::insert(MemoPosition at, QStringView text)
{
    changedFrom(at.line);
    const MemoPosition end = memoTextEnd(at, text);
    if (end.line == at.line) {
        lineAt(at.line).insert(at.column, text);
        m_characters += text.size();
        return end;
    }
    QString& line = lineAt(at.line);
    const QString tail = line.sliced(at.column);
    line.truncate(at.column);
    moveGap(at.line + 1);
    reserveGap(end.line - at.line);
    bool first = true;
    forEachMemoLine(text, [&](QStringView piece) {
        if (first) {
            lineAt(at.line).append(piece);
            first = false;
        } else {
            addLineAtGap(piece);
            ++m_characters;
        }
        m_characters += piece.size();
    });
    lineAt(end.line).append(tail);
    return end;
}

void MemoLines::remove(MemoPosition from, MemoPosition to)
{
    changedFrom(from.line);
    if (from.line == to.line) {
        lineAt(from.line).remove(from.column, to.column - from.column);
        m_characters -= to.column - from.column;
        return;
    }
    m_characters -= at(from.line).size() - from.column + 1 + to.column;
    for (int line = from.line + 1; line < to.line; ++line)
        m_characters -= stretch(line);
    const QString tail = at(to.line).sliced(to.column);
    QString& first = lineAt(from.line);
    first.truncate(from.column);
    first.append(tail);
    moveGap(from.line + 1);
    const int removed = to.line - from.line;
    for (int i = m_gapEnd; i < m_gapEnd + removed; ++i)
        m_store[static_cast<std::size_t>(i)] = QString();
    m_gapEnd += removed;
}

QString MemoLines::text(MemoPosition from, MemoPosition to) const
{
    if (from.line == to.line)
        return at(from.line).sliced(from.column, to.column - from.column);
    qsizetype size = at(from.line).size() - from.column + to.column;
    for (int line = from.line + 1; line < to.line; ++line)
        size += at(line).size() + 1;
    QString result;
    result.reserve(size + 1);
    result.append(QStringView(at(from.line)).sliced(from.column));
    for (int line = from.line + 1; line < to.line; ++line) {
        result.append(u'\n');
        result.append(at(line));
    }
    result.append(u'\n');
    result.append(QStringView(at(to.line)).first(to.column));
    return result;
}

QString MemoLines::plainText() const
{
    return text({0, 0}, end());
}

void MemoLines::indexUpTo(int slot) const
{
    if (slot < m_indexed)
        return;
    m_index.resize(static_cast<std::size_t>(slot) + 1);
    for (int k = m_indexed; k <= slot; ++k) {
        qint64 offset = m_index[static_cast<std::size_t>(k) - 1];
        for (int line = (k - 1) * kIndexStride; line < k * kIndexStride; ++line)
            offset += stretch(line);
        m_index[static_cast<std::size_t>(k)] = offset;
    }
    m_indexed = slot + 1;
}

qint64 MemoLines::offsetOf(MemoPosition position) const
{
    position = clamp(position);
    const int slot = position.line / kIndexStride;
    indexUpTo(slot);
    qint64 offset = m_index[static_cast<std::size_t>(slot)];
    for (int line = slot * kIndexStride; line < position.line; ++line)
        offset += stretch(line);
    return offset + position.column;
}

MemoPosition MemoLines::positionOf(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, m_characters);
    // The last indexed line at or before the offset: the index grows until it passes the offset.
    const int slotCount = (count() - 1) / kIndexStride + 1;
    while (m_indexed < slotCount && m_index[static_cast<std::size_t>(m_indexed) - 1] <= offset)
        indexUpTo(std::min(slotCount - 1, m_indexed * 2));
    const auto first = m_index.begin();
    const int slot = static_cast<int>(std::upper_bound(first, first + m_indexed, offset) - first) - 1;
    int line = slot * kIndexStride;
    offset -= m_index[static_cast<std::size_t>(slot)];
    const int last = count() - 1;
    while (line < last && offset > at(line).size()) {
        offset -= stretch(line);
        ++line;
    }
    return {line, static_cast<int>(std::min<qint64>(offset, at(line).size()))};
}

void MemoLines::moveGap(int index)
{
    if (index < m_gapStart) {
        const auto from = m_store.begin() + index;
        const auto to = m_store.begin() + m_gapStart;
        std::move_backward(from, to, m_store.begin() + m_gapEnd);
        m_gapEnd -= m_gapStart - index;
        m_gapStart = index;
    } else if (index > m_gapStart) {
        const int moved = index - m_gapStart;
        const auto from = m_store.begin() + m_gapEnd;
        std::move(from, from + moved, m_store.begin() + m_gapStart);
        m_gapStart += moved;
        m_gapEnd += moved;
    }
}

void MemoLines::reserveGap(int lines)
{
    if (m_gapEnd - m_gapStart >= lines)
        return;
    // Grow by an eighth at least, so that adding lines one by one costs amortised constant time.
    const int grow = std::max(lines, count() / 8 + 16);
    m_store.insert(m_store.begin() + m_gapEnd, static_cast<std::size_t>(grow), QString());
    m_gapEnd += grow;
}

void MemoLines::addLineAtGap(QStringView text)
{
    reserveGap(1);
    m_store[static_cast<std::size_t>(m_gapStart)] = text.toString();
    ++m_gapStart;
}

} // namespace kolvanto::ui
