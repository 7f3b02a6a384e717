#include "ui/widgets/MemoAccessible.h"

#include <QAccessible>
#include <QRect>

#include <algorithm>
#include <limits>
#include <utility>

namespace kolvanto::ui {

namespace {

// How many lines before and after an offset a boundary question reads: a word or a line before
// or after it may lie on a neighbouring line, or past an empty one.
constexpr int kContextLines = 2;

int toOffset(qint64 offset)
{
    return static_cast<int>(std::clamp<qint64>(offset, 0, std::numeric_limits<int>::max()));
}

// A few lines of a memo as a text of their own, so that Qt's rules for characters, words,
// sentences and lines answer on them instead of on a copy of the whole text.
class TextPiece final : public QAccessibleTextInterface {
public:
    explicit TextPiece(QString text) : m_text(std::move(text)) {}

    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return m_text.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(m_text.size()); }
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString m_text;
};

// Asks a boundary question on the lines around the offset and gives the answer in the memo's
// offsets.
template <typename Ask>
QString aroundOffset(const MemoEdit& memo, int offset, int* startOffset, int* endOffset, Ask ask)
{
    *startOffset = -1;
    *endOffset = -1;
    if (offset < 0 || offset > memo.characterCount())
        return {};
    const int line = memo.positionOf(offset).line;
    const int first = std::max(0, line - kContextLines);
    const int last = std::min(memo.lineCount() - 1, line + kContextLines);
    const qint64 start = memo.offsetOf({first, 0});
    QString lines = memo.text({first, 0}, {last, static_cast<int>(memo.line(last).size())});
    if (last < memo.lineCount() - 1)
        lines += QLatin1Char('\n');
    const TextPiece piece(std::move(lines));
    int pieceStart = -1;
    int pieceEnd = -1;
    QString answer = ask(piece, static_cast<int>(offset - start), &pieceStart, &pieceEnd);
    if (pieceStart >= 0)
        *startOffset = toOffset(pieceStart + start);
    if (pieceEnd >= 0)
        *endOffset = toOffset(pieceEnd + start);
    return answer;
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
    return aroundOffset(*memo(), offset, startOffset, endOffset,
                        [boundaryType](const TextPiece& piece, int at, int* start, int* end) {
                            return piece.textBeforeOffset(at, boundaryType, start, end);
                        });
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    return aroundOffset(*memo(), offset, startOffset, endOffset,
                        [boundaryType](const TextPiece& piece, int at, int* start, int* end) {
                            return piece.textAfterOffset(at, boundaryType, start, end);
                        });
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    // The whole text is asked for only this way; it is a copy, as the question wants.
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = characterCount();
        return memo()->toPlainText();
    }
    return aroundOffset(*memo(), offset, startOffset, endOffset,
                        [boundaryType](const TextPiece& piece, int at, int* start, int* end) {
                            return piece.textAtOffset(at, boundaryType, start, end);
                        });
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
