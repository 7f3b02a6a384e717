// The memo's mouse, context menu and input methods.

#include "ui/widgets/MemoEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <string_view>

#include "ui/widgets/MemoEditState.h"

namespace kolvanto::ui {

namespace {

// The characters that end a word as a plain text field's word moves see them.
bool isWordSeparator(QChar character)
{
    // The underscore is not in the list, so a name such as line_count is selected as one word.
    static constexpr std::u16string_view kSeparators = u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    return kSeparators.find(character.unicode()) != std::u16string_view::npos;
}

// The word a double click at a column selects, as in a plain text field: from the start of the
// word left of the character after the column (blanks skipped) to the end of that word, or of
// that run of separators.
std::pair<int, int> wordAt(const QTextLayout& layout, int column)
{
    const QString& line = layout.text();
    const int length = static_cast<int>(line.size());
    int start = column;
    // At the end of a line, after a blank or a separator, there is no word to take: start stays at
    // the column and the result is an empty range.
    const bool afterLastWord =
        column == length && column > 0 && (line.at(column - 1).isSpace() || isWordSeparator(line.at(column - 1)));
    // Searching from one column further on finds the word that begins at the click. In "ab cd",
    // column 3 searches back from 4 and gives 3 to 5; from 3 itself it would find "ab".
    if (column > 0 && !afterLastWord)
        start = layout.previousCursorPosition(column < length ? column + 1 : column, QTextLayout::SkipWords);
    int end = start;
    // The first character decides what kind of run is taken: in "a+=b", column 1 gives 1 to 3, the
    // two separators without the letters.
    if (end < length && isWordSeparator(line.at(end))) {
        while (end < length && isWordSeparator(line.at(end)))
            ++end;
    } else {
        while (end < length && !line.at(end).isSpace() && !isWordSeparator(line.at(end)))
            ++end;
    }
    return {start, end};
}

} // namespace

void MemoEdit::mousePressEvent(QMouseEvent* event)
{
    State& state = *m_state;
    const MemoPosition position = state.positionAt(event->position().toPoint());
    // A click picks a new place, so the x kept from earlier vertical moves no longer applies.
    state.desiredX = -1;
    if (event->button() == Qt::LeftButton) {
        state.select(event->modifiers() & Qt::ShiftModifier ? state.anchor : position, position);
        state.dragging = true;
        ensureCaretVisible();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        // The selection is collapsed first, so that replaceSelection inserts at the pointer
        // instead of overwriting the text selected before.
        state.select(position, position);
        if (!text.isEmpty())
            state.replaceSelection(text, false);
    }
}

void MemoEdit::mouseMoveEvent(QMouseEvent* event)
{
    State& state = *m_state;
    // A move counts only after a left press in the memo; the button test also ends the growth if
    // the release never arrived.
    if (!state.dragging || !(event->buttons() & Qt::LeftButton))
        return;
    state.dragPoint = event->position().toPoint();
    state.select(state.anchor, state.positionAt(state.dragPoint));
    ensureCaretVisible();
    // Outside the view the selection goes on growing, and the view scrolling, while the button is held.
    if (viewport()->rect().contains(state.dragPoint))
        state.dragScrollTimer.stop();
    else if (!state.dragScrollTimer.isActive())
        state.dragScrollTimer.start();
}

void MemoEdit::mouseReleaseEvent(QMouseEvent* event)
{
    State& state = *m_state;
    if (event->button() != Qt::LeftButton)
        return;
    state.dragging = false;
    state.dragScrollTimer.stop();
    // Where the platform has a separate mouse selection, as X11 does, the selected text is offered
    // there for a middle click. The ordinary clipboard is untouched.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (state.hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void MemoEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    State& state = *m_state;
    if (event->button() != Qt::LeftButton)
        return;
    const MemoPosition position = state.positionAt(event->position().toPoint());
    const auto [start, end] = wordAt(state.layoutOfLine(position.line), position.column);
    state.desiredX = -1;
    state.select({position.line, start}, {position.line, end});
    // The button is still down after a double click; with dragging off, a small movement before
    // the release does not reshape the selected word.
    state.dragging = false;
}

void MemoEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Whether an item is enabled is settled once, before the menu opens. The menu can live on the
    // stack because exec returns only after it has closed.
    const auto add = [&menu](const QString& text, const char* name, bool enabled, auto slot) {
        QAction* action = menu.addAction(text, slot);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
    };
    const bool selection = hasSelection();
    add(QStringLiteral("&Rückgängig"), "edit-undo", isUndoAvailable(), [this] { undo(); });
    add(QStringLiteral("&Wiederherstellen"), "edit-redo", isRedoAvailable(), [this] { redo(); });
    menu.addSeparator();
    add(QStringLiteral("&Ausschneiden"), "edit-cut", selection, [this] { cut(); });
    add(QStringLiteral("&Kopieren"), "edit-copy", selection, [this] { copy(); });
    add(QStringLiteral("&Einfügen"), "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add(QStringLiteral("&Löschen"), "edit-delete", selection, [this] { removeSelectedText(); });
    menu.addSeparator();
    add(QStringLiteral("Alles &markieren"), "select-all", !isEmpty(), [this] { selectAll(); });
    menu.exec(event->globalPos());
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event)
{
    State& state = *m_state;
    MemoPosition from = state.selectionStart();
    MemoPosition to = state.selectionEnd();
    // The replacement is counted from the caret and kept within its line: at column 5, a start of
    // -2 and a length of 2 replace columns 3 to 5. A selection takes precedence over it.
    if (!state.hasSelection() && event->replacementLength() > 0) {
        const int length = static_cast<int>(line(from.line).size());
        from.column = std::clamp(state.caret.column + event->replacementStart(), 0, length);
        to.column = std::clamp(from.column + event->replacementLength(), from.column, length);
    }
    // An event with no committed text and an empty range edits nothing; with a range, an empty
    // text still removes it.
    if (!event->commitString().isEmpty() || from != to)
        state.replace(from, to, event->commitString(), true);
    event->accept();
}

QVariant MemoEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const State& state = *m_state;
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints() | Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        // caretRect is measured in the viewport, while Qt expects the memo's own coordinates,
        // hence the shift.
        return QRectF(caretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return state.caret.column;
    case Qt::ImAnchorPosition:
        // The surrounding text is the caret's line alone, so positions are columns in it. An
        // anchor on another line has no such column and is reported at the caret.
        return state.anchor.line == state.caret.line ? state.anchor.column : state.caret.column;
    case Qt::ImSurroundingText:
        return line(state.caret.line);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImAbsolutePosition:
        return state.caret.column;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace kolvanto::ui
