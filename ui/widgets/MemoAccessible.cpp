#include "ui/widgets/MemoAccessible.h"

#include <QAccessible>
#include <QRect>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace kolvanto::ui {

namespace {

int toOffset(qint64 offset)
{
    return static_cast<int>(std::clamp<qint64>(offset, 0, std::numeric_limits<int>::max()));
}

// A piece of the text between two boundaries, as offsets.
struct Segment {
    qint64 start = -1;
    qint64 end = -1;
};

// A memo's sentences and paragraphs are its lines: a log's line is one NMEA sentence, a listing's
// line one route point.
bool byLines(QAccessible::TextBoundaryType type)
{
    return type == QAccessible::LineBoundary || type == QAccessible::SentenceBoundary ||
           type == QAccessible::ParagraphBoundary;
}

// The pieces of one line, in order: the whole line with its line break, or its characters or its
// words and the blanks between them (as a word boundary finder cuts the line), and its line
// break as a character of its own. (Qt's general rules work on a copy of the whole text, and
// some of them never end at its last word.)
std::vector<Segment> segmentsOf(const MemoEdit& memo, int line, QAccessible::TextBoundaryType type)
{
    const qint64 start = memo.offsetOf({line, 0});
    const QString& text = memo.line(line);
    const qint64 length = text.size();
    const bool hasBreak = line < memo.lineCount() - 1;
    if (byLines(type))
        return {{start, start + length + (hasBreak ? 1 : 0)}};
    std::vector<Segment> segments;
    const bool byCharacters = type == QAccessible::CharBoundary;
    QTextBoundaryFinder finder(byCharacters ? QTextBoundaryFinder::Grapheme : QTextBoundaryFinder::Word, text);
    qint64 cut = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        const bool itemEdge =
            (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
        if (byCharacters || itemEdge || next == length) {
            segments.push_back({start + cut, start + next});
            cut = next;
        }
    }
    if (hasBreak)
        segments.push_back({start + length, start + length + 1});
    return segments;
}

// The piece that holds the offset, on the offset's line; at the text's end by lines the last
// line, else nothing.
Segment segmentAt(const MemoEdit& memo, qint64 offset, QAccessible::TextBoundaryType type)
{
    const int line = memo.positionOf(offset).line;
    const std::vector<Segment> segments = segmentsOf(memo, line, type);
    for (const Segment& segment : segments) {
        if (segment.start <= offset && offset < segment.end)
            return segment;
    }
    if (byLines(type) && !segments.empty())
        return segments.back();
    return {};
}

QString textOf(const MemoEdit& memo, Segment segment, int* startOffset, int* endOffset)
{
    if (segment.start < 0) {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }
    *startOffset = toOffset(segment.start);
    *endOffset = toOffset(segment.end);
    return memo.text(memo.positionOf(segment.start), memo.positionOf(segment.end));
}

// -1 stands for the end of the text, -2 for the caret; nothing for an offset outside the text.
std::optional<qint64> offsetIn(const MemoEdit& memo, int offset)
{
    if (offset == -1)
        return memo.characterCount();
    if (offset == -2)
        return memo.offsetOf(memo.caret());
    if (offset < 0 || offset > memo.characterCount())
        return std::nullopt;
    return offset;
}

QAccessibleInterface* memoFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String(MemoEdit::staticMetaObject.className()))
        return nullptr;
    if (auto* memo = qobject_cast<MemoEdit*>(object))
        return new MemoAccessible(memo);
    return nullptr;
}

void send(QAccessibleEvent& event)
{
    QAccessible::updateAccessibility(&event);
}

} // namespace

MemoAccessible::MemoAccessible(MemoEdit* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

MemoEdit* MemoAccessible::memo() const
{
    return static_cast<MemoEdit*>(widget());
}

bool MemoAccessible::editable() const
{
    return memo()->isEnabled();
}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// The value is the text while it is short; a log's text is read through the text interface.
QString MemoAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return memo()->characterCount() <= kMemoToldTextLimit ? memo()->toPlainText() : QString();
    return QAccessibleWidget::text(type);
}

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    const MemoEdit& edit = *memo();
    if (selectionIndex != 0 || !edit.hasSelection())
        return;
    *startOffset = toOffset(edit.offsetOf(std::min(edit.anchor(), edit.caret())));
    *endOffset = toOffset(edit.offsetOf(std::max(edit.anchor(), edit.caret())));
}

int MemoAccessible::selectionCount() const
{
    return memo()->hasSelection() ? 1 : 0;
}

// The memo has one selection: adding one replaces it.
void MemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && memo()->hasSelection())
        memo()->setCaret(memo()->caret());
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    MemoEdit& edit = *memo();
    edit.setSelection(edit.positionOf(startOffset), edit.positionOf(endOffset));
    edit.ensureCaretVisible();
}

int MemoAccessible::cursorPosition() const
{
    return toOffset(memo()->offsetOf(memo()->caret()));
}

void MemoAccessible::setCursorPosition(int position)
{
    MemoEdit& edit = *memo();
    edit.setCaret(edit.positionOf(position));
    edit.ensureCaretVisible();
}

// An end before 0 stands for the end of the text.
QString MemoAccessible::text(int startOffset, int endOffset) const
{
    const MemoEdit& edit = *memo();
    const qint64 end = endOffset < 0 ? edit.characterCount() : endOffset;
    if (startOffset < 0 || startOffset >= end)
        return {};
    return edit.text(edit.positionOf(startOffset), edit.positionOf(end));
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    const MemoEdit& edit = *memo();
    Segment before;
    if (const std::optional<qint64> at = offsetIn(edit, offset)) {
        const Segment current = segmentAt(edit, *at, boundaryType);
        const qint64 end = current.start >= 0 ? current.start : *at;
        const MemoPosition place = edit.positionOf(end);
        if (place.column > 0 || (place.line > 0 && end > 0)) {
            // The piece that ends where this one begins: on this line, or the last of the line above.
            const int line = place.column > 0 ? place.line : place.line - 1;
            for (const Segment& segment : segmentsOf(edit, line, boundaryType)) {
                if (segment.end == end)
                    before = segment;
            }
        }
    }
    return textOf(edit, before, startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    const MemoEdit& edit = *memo();
    Segment after;
    if (const std::optional<qint64> at = offsetIn(edit, offset)) {
        const Segment current = segmentAt(edit, *at, boundaryType);
        if (current.start >= 0 && current.end < edit.characterCount()) {
            // The piece that begins where this one ends: on this line, or the first of the next.
            const MemoPosition place = edit.positionOf(current.end);
            for (const Segment& segment : segmentsOf(edit, place.line, boundaryType)) {
                if (segment.start == current.end) {
                    after = segment;
                    break;
                }
            }
        } else if (current.start >= 0 && byLines(boundaryType) && current.end == edit.characterCount() &&
                   current.end > current.start && edit.line(edit.lineCount() - 1).isEmpty()) {
            // After a last line break comes the empty last line.
            after = {current.end, current.end};
        }
    }
    return textOf(edit, after, startOffset, endOffset);
}

// Every boundary question reads the offset's line and its neighbour only; the whole text is
// given only when asked for without a boundary.
QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    const MemoEdit& edit = *memo();
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = characterCount();
        return edit.toPlainText();
    }
    Segment current;
    if (const std::optional<qint64> at = offsetIn(edit, offset))
        current = segmentAt(edit, *at, boundaryType);
    return textOf(edit, current, startOffset, endOffset);
}

int MemoAccessible::characterCount() const
{
    return toOffset(memo()->characterCount());
}

QRect MemoAccessible::characterRect(int offset) const
{
    const MemoEdit& edit = *memo();
    const QRect rect = edit.characterRect(edit.positionOf(offset));
    return {edit.viewport()->mapToGlobal(rect.topLeft()), rect.size()};
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const MemoEdit& edit = *memo();
    const QPoint local = edit.viewport()->mapFromGlobal(point);
    if (!edit.viewport()->rect().contains(local))
        return -1;
    return toOffset(edit.offsetOf(edit.characterAt(local)));
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    MemoEdit& edit = *memo();
    edit.ensureVisible(edit.positionOf(endIndex));
    edit.ensureVisible(edit.positionOf(startIndex));
}

// Plain text: one run without attributes.
QString MemoAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void MemoAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void MemoAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void MemoAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (!editable())
        return;
    MemoEdit& edit = *memo();
    edit.replaceText(edit.positionOf(startOffset), edit.positionOf(endOffset), text);
}

void installMemoAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&memoFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

bool memoAccessibilityActive()
{
    return QAccessible::isActive();
}

void notifyMemoSelection(MemoEdit& memo, bool caretMoved, bool selectionChanged)
{
    if ((!caretMoved && !selectionChanged) || !QAccessible::isActive())
        return;
    const int caret = toOffset(memo.offsetOf(memo.caret()));
    if (caretMoved) {
        QAccessibleTextCursorEvent event(&memo, caret);
        send(event);
    }
    if (selectionChanged) {
        const int anchor = toOffset(memo.offsetOf(memo.anchor()));
        QAccessibleTextSelectionEvent event(&memo, std::min(anchor, caret), std::max(anchor, caret));
        event.setCursorPosition(caret);
        send(event);
    }
}

void notifyMemoTextChange(MemoEdit& memo, MemoPosition at, const QString& removed, const QString& inserted)
{
    if ((removed.isEmpty() && inserted.isEmpty()) || !QAccessible::isActive())
        return;
    const int position = toOffset(memo.offsetOf(at));
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(&memo, position, inserted);
        send(event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(&memo, position, removed);
        send(event);
    } else {
        QAccessibleTextUpdateEvent event(&memo, position, removed, inserted);
        send(event);
    }
}

QString memoLineBreaksAsLineFeeds(QString text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QChar(0x2029)))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    return text;
}

} // namespace kolvanto::ui
