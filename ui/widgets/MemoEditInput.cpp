// The memo's input: keys and shortcuts, mouse, context menu and input methods.

#include "ui/widgets/MemoEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/widgets/MemoEditState.h"

namespace kolvanto::ui {

namespace {

// Pairs a platform key with a caret move; extend keeps the anchor where it is, so the move grows
// or shrinks the selection.
struct KeyMove {
    QKeySequence::StandardKey key;
    MemoMove move;
    bool extend;
};

// Searched from the top by moveOf(), first match wins. Keys for a block do the same as those for a
// line, because a line is never wrapped and so is a whole paragraph.
constexpr std::array kKeyMoves{
    KeyMove{QKeySequence::MoveToNextChar, MemoMove::NextChar, false},
    KeyMove{QKeySequence::MoveToPreviousChar, MemoMove::PreviousChar, false},
    KeyMove{QKeySequence::MoveToNextWord, MemoMove::NextWord, false},
    KeyMove{QKeySequence::MoveToPreviousWord, MemoMove::PreviousWord, false},
    KeyMove{QKeySequence::MoveToNextLine, MemoMove::NextLine, false},
    KeyMove{QKeySequence::MoveToPreviousLine, MemoMove::PreviousLine, false},
    KeyMove{QKeySequence::MoveToNextPage, MemoMove::NextPage, false},
    KeyMove{QKeySequence::MoveToPreviousPage, MemoMove::PreviousPage, false},
    KeyMove{QKeySequence::MoveToStartOfLine, MemoMove::StartOfLine, false},
    KeyMove{QKeySequence::MoveToEndOfLine, MemoMove::EndOfLine, false},
    KeyMove{QKeySequence::MoveToStartOfBlock, MemoMove::StartOfLine, false},
    KeyMove{QKeySequence::MoveToEndOfBlock, MemoMove::EndOfLine, false},
    KeyMove{QKeySequence::MoveToStartOfDocument, MemoMove::StartOfText, false},
    KeyMove{QKeySequence::MoveToEndOfDocument, MemoMove::EndOfText, false},
    KeyMove{QKeySequence::SelectNextChar, MemoMove::NextChar, true},
    KeyMove{QKeySequence::SelectPreviousChar, MemoMove::PreviousChar, true},
    KeyMove{QKeySequence::SelectNextWord, MemoMove::NextWord, true},
    KeyMove{QKeySequence::SelectPreviousWord, MemoMove::PreviousWord, true},
    KeyMove{QKeySequence::SelectNextLine, MemoMove::NextLine, true},
    KeyMove{QKeySequence::SelectPreviousLine, MemoMove::PreviousLine, true},
    KeyMove{QKeySequence::SelectNextPage, MemoMove::NextPage, true},
    KeyMove{QKeySequence::SelectPreviousPage, MemoMove::PreviousPage, true},
    KeyMove{QKeySequence::SelectStartOfLine, MemoMove::StartOfLine, true},
    KeyMove{QKeySequence::SelectEndOfLine, MemoMove::EndOfLine, true},
    KeyMove{QKeySequence::SelectStartOfBlock, MemoMove::StartOfLine, true},
    KeyMove{QKeySequence::SelectEndOfBlock, MemoMove::EndOfLine, true},
    KeyMove{QKeySequence::SelectStartOfDocument, MemoMove::StartOfText, true},
    KeyMove{QKeySequence::SelectEndOfDocument, MemoMove::EndOfText, true},
};

enum class Command {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    // Drops the selection and leaves the caret where it stands.
    Deselect,
    DeleteNext,
    DeletePrevious,
    DeleteStartOfWord,
    DeleteEndOfWord,
    // Stops before the line break: with the caret already at the end of its line, nothing is
    // deleted.
    DeleteEndOfLine,
    // Empties the line from column 0 to its end but keeps its line break, so the number of lines
    // stays the same.
    DeleteLine,
    NewLine
};

struct KeyCommand {
    QKeySequence::StandardKey key;
    Command command;
};

// Both separator keys give the same command, since the memo knows one kind of line break.
// commandOf() takes the first entry that matches.
constexpr std::array kKeyCommands{
    KeyCommand{QKeySequence::Undo, Command::Undo},
    KeyCommand{QKeySequence::Redo, Command::Redo},
    KeyCommand{QKeySequence::Cut, Command::Cut},
    KeyCommand{QKeySequence::Copy, Command::Copy},
    KeyCommand{QKeySequence::Paste, Command::Paste},
    KeyCommand{QKeySequence::SelectAll, Command::SelectAll},
    KeyCommand{QKeySequence::Deselect, Command::Deselect},
    KeyCommand{QKeySequence::Delete, Command::DeleteNext},
    KeyCommand{QKeySequence::Backspace, Command::DeletePrevious},
    KeyCommand{QKeySequence::DeleteStartOfWord, Command::DeleteStartOfWord},
    KeyCommand{QKeySequence::DeleteEndOfWord, Command::DeleteEndOfWord},
    KeyCommand{QKeySequence::DeleteEndOfLine, Command::DeleteEndOfLine},
    KeyCommand{QKeySequence::DeleteCompleteLine, Command::DeleteLine},
    KeyCommand{QKeySequence::InsertParagraphSeparator, Command::NewLine},
    KeyCommand{QKeySequence::InsertLineSeparator, Command::NewLine},
};

// Passes if no modifier beyond the allowed ones is held; the allowed ones need not be held. The
// keypad flag is disregarded, so Enter on the keypad counts like Return.
bool hasOnly(const QKeyEvent& event, Qt::KeyboardModifiers allowed)
{
    return (event.modifiers() & ~(allowed | Qt::KeypadModifier)) == 0;
}

// The command of a key: the platform's standard keys, and the keys every text field knows.
std::optional<Command> commandOf(const QKeyEvent& event)
{
    for (const KeyCommand& entry : kKeyCommands) {
        if (event.matches(entry.key))
            return entry.command;
    }
    const int key = event.key();
    // Without the keypad flag the comparisons for redo below can ask for an exact set of
    // modifiers. Ctrl+Alt+Y therefore is not redo, which leaves AltGr+Y free to type.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // The platform table was asked first and matches exact combinations, so these fallbacks catch
    // what it left over, such as Shift held by accident with Backspace.
    if (key == Qt::Key_Backspace && hasOnly(event, Qt::ShiftModifier))
        return Command::DeletePrevious;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hasOnly(event, Qt::ShiftModifier))
        return Command::NewLine;
    if ((key == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return Command::Redo;
    return std::nullopt;
}

// Returns a pointer into the constant table, valid for the whole run, or null if the key moves
// nothing.
const KeyMove* moveOf(const QKeyEvent& event)
{
    for (const KeyMove& entry : kKeyMoves) {
        if (event.matches(entry.key))
            return &entry;
    }
    return nullptr;
}

// Text a key types: printable characters, not with Ctrl (AltGr, as Ctrl+Alt, types).
bool typesText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    // Only the first character decides, though keyPressEvent() inserts the whole text of the key.
    const QChar first = text.front();
    // Format characters such as the zero width joiner U+200D do not count as printable and may be
    // typed with Ctrl held, so they are let through before the test for Ctrl.
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Compares the whole set of modifiers instead of testing for the Ctrl bit, so that Ctrl+Alt
    // gets past.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    // Half of a surrogate pair is not printable by itself, so an emoji is recognised by its two
    // halves. Control characters fail all three tests, which is why Tab and Escape type nothing.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// The column after a Backspace: one code point back, a surrogate pair as one.
int previousCodePoint(const QString& line, int column)
{
    // Needs a column of at least 1. With a pair in units 0 and 1, column 2 goes to 0. A combining
    // accent after its letter is a code point of its own, so Backspace takes the accent and leaves
    // the letter.
    if (column >= 2 && line.at(column - 1).isLowSurrogate() && line.at(column - 2).isHighSurrogate())
        return column - 2;
    return column - 1;
}

// The characters that end a word as a plain text field's word moves see them.
bool isWordSeparator(QChar character)
{
    // The underscore is absent, so a name like foo_bar is selected as one word.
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
    // At the end of a line that closes with a blank or separator there is no word to take: "foo "
    // at column 4 gives the empty range 4 to 4.
    const bool afterLastWord =
        column == length && column > 0 && (line.at(column - 1).isSpace() || isWordSeparator(line.at(column - 1)));
    // Starting one column further on keeps a click right before a word on that word. In "foo bar",
    // column 4 looks back from 5 and finds 4; looking back from 4 itself would find "foo" at 0.
    if (column > 0 && !afterLastWord)
        start = layout.previousCursorPosition(column < length ? column + 1 : column, QTextLayout::SkipWords);
    int end = start;
    // A run of separators is taken as a unit: in "a == b", column 2 gives 2 to 4. If start is on a
    // blank, as at column 0 of an indented line, neither loop moves and the range is empty.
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

// Works out where a move leads without changing caret, scroll position or desiredX, so the delete
// commands use it too. The starting place must lie inside the text; at either end of the text a
// move returns the place it was given.
MemoPosition MemoEdit::State::moved(MemoPosition from, MemoMove move) const
{
    const int length = static_cast<int>(lines.at(from.line).size());
    const int last = lines.count() - 1;
    const auto lineEnd = [this](int line) { return MemoPosition{line, static_cast<int>(lines.at(line).size())}; };
    switch (move) {
    case MemoMove::PreviousChar:
    case MemoMove::PreviousWord:
        // Crossing a line break is a step of its own for words as well: from column 0 the caret
        // goes to the end of the line above and does not skip its last word.
        if (from.column == 0)
            return from.line > 0 ? lineEnd(from.line - 1) : from;
        return {from.line, layoutOfLine(from.line).previousCursorPosition(
                               from.column,
                               move == MemoMove::PreviousWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters)};
    case MemoMove::NextChar:
    case MemoMove::NextWord:
        if (from.column >= length)
            return from.line < last ? MemoPosition{from.line + 1, 0} : from;
        return {from.line, layoutOfLine(from.line).nextCursorPosition(from.column, move == MemoMove::NextWord
                                                                                       ? QTextLayout::SkipWords
                                                                                       : QTextLayout::SkipCharacters)};
    case MemoMove::PreviousLine:
    case MemoMove::NextLine:
    case MemoMove::PreviousPage:
    case MemoMove::NextPage: {
        const int step = (move == MemoMove::PreviousLine || move == MemoMove::NextLine) ? 1 : visibleLines();
        const bool down = move == MemoMove::NextLine || move == MemoMove::NextPage;
        const int line = std::clamp(from.line + (down ? step : -step), 0, last);
        // On the first or last line already, the caret keeps its column instead of being placed
        // anew by x.
        if (line == from.line)
            return from;
        // A negative desiredX means that no x is remembered, so the caret's own place is used.
        return {line, columnAtX(line, desiredX >= 0 ? desiredX : xOf(from))};
    }
    case MemoMove::StartOfLine:
        return {from.line, 0};
    case MemoMove::EndOfLine:
        return lineEnd(from.line);
    case MemoMove::StartOfText:
        return {};
    case MemoMove::EndOfText:
        return lines.end();
    }
    return from;
}

void MemoEdit::State::moveCaret(MemoMove move, bool extend)
{
    const bool vertical = move == MemoMove::PreviousLine || move == MemoMove::NextLine ||
                          move == MemoMove::PreviousPage || move == MemoMove::NextPage;
    // The x where a run of vertical moves began is kept, so the caret passes through a short line
    // and returns to its old place in the next long one. Any other move forgets it.
    if (!vertical)
        desiredX = -1;
    else if (desiredX < 0)
        desiredX = xOf(caret);
    MemoPosition target;
    // Left and Right without Shift leave a selection at its start or end.
    if (!extend && hasSelection() && move == MemoMove::PreviousChar)
        target = selectionStart();
    else if (!extend && hasSelection() && move == MemoMove::NextChar)
        target = selectionEnd();
    else
        target = moved(caret, move);
    if (move == MemoMove::PreviousPage || move == MemoMove::NextPage) {
        QScrollBar* bar = q.verticalScrollBar();
        bar->setValue(bar->value() + target.line - caret.line);
    }
    // Goes to select() directly, because setSelection() would reset the desiredX that was just
    // stored.
    select(extend ? anchor : target, target);
    q.ensureCaretVisible();
}

bool MemoEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The keys the memo edits with come to it before the window's actions see them: Del
        // deletes the next character even when the window's Löschen action is disabled.
        // Text typed with Alt stays a shortcut: Alt and a letter open the window's menus.
        auto* key = static_cast<QKeyEvent*>(event);
        // Moves and commands are claimed with whatever modifiers they match, text only if nothing
        // but Shift or the keypad flag is held. Text typed with AltGr is not claimed here; it
        // still arrives in keyPressEvent() when no shortcut takes it.
        if (moveOf(*key) || commandOf(*key) || (typesText(*key) && hasOnly(*key, Qt::ShiftModifier))) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::FontChange:
    case QEvent::StyleChange: {
        // The base class handles the change first, then the state adapts to the new font or style.
        const bool handled = QAbstractScrollArea::event(event);
        m_state->fontChanged();
        return handled;
    }
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

// Tries moves first, then commands, then text. A key that is none of these is ignored, so that it
// travels on to the parent widget.
void MemoEdit::keyPressEvent(QKeyEvent* event)
{
    State& state = *m_state;
    if (const KeyMove* move = moveOf(*event)) {
        state.moveCaret(move->move, move->extend);
        return;
    }
    if (const std::optional<Command> command = commandOf(*event)) {
        switch (*command) {
        case Command::Undo:
            undo();
            break;
        case Command::Redo:
            redo();
            break;
        case Command::Cut:
            cut();
            break;
        case Command::Copy:
            copy();
            break;
        case Command::Paste:
            paste();
            break;
        case Command::SelectAll:
            selectAll();
            break;
        case Command::Deselect:
            setCaret(state.caret);
            break;
        case Command::DeleteNext:
            // At the end of a line the next place is the start of the following line, so the two
            // are joined. At the end of the text both places are equal and replace() returns
            // without recording a step.
            if (!state.hasSelection())
                state.replace(state.caret, state.moved(state.caret, MemoMove::NextChar), QString(), false);
            else
                removeSelectedText();
            break;
        case Command::DeletePrevious:
            // Within a line Backspace goes back by code point, not by the cursor steps that
            // moved() uses. At column 0 it removes the line break before the caret, and at the
            // very start of the text it falls through to a removal that finds nothing.
            if (!state.hasSelection() && state.caret.column > 0) {
                const int column = previousCodePoint(line(state.caret.line), state.caret.column);
                state.replace({state.caret.line, column}, state.caret, QString(), false);
            } else if (!state.hasSelection() && state.caret.line > 0) {
                state.replace(state.moved(state.caret, MemoMove::PreviousChar), state.caret, QString(), false);
            } else {
                removeSelectedText();
            }
            break;
        case Command::DeleteStartOfWord:
        case Command::DeleteEndOfWord:
        case Command::DeleteEndOfLine:
        case Command::DeleteLine:
            // With a selection, these commands delete just that. Without one they select their
            // range first and share the removal below, so undo brings the range back selected.
            if (!state.hasSelection()) {
                const MemoMove to = *command == Command::DeleteStartOfWord ? MemoMove::PreviousWord
                                    : *command == Command::DeleteEndOfWord ? MemoMove::NextWord
                                                                           : MemoMove::EndOfLine;
                // Deleting the line starts from column 0 wherever the caret is; the other commands
                // start at the caret.
                const MemoPosition from =
                    *command == Command::DeleteLine ? MemoPosition{state.caret.line, 0} : state.caret;
                state.select(from, state.moved(state.caret, to));
            }
            removeSelectedText();
            break;
        case Command::NewLine:
            // Passed as not typed, so a line break is an undo step of its own.
            state.replaceSelection(QStringLiteral("\n"), false);
            break;
        }
        return;
    }
    if (typesText(*event)) {
        // Passed as typed, which lets the history merge successive characters into one step.
        state.replaceSelection(event->text(), true);
        return;
    }
    event->ignore();
}

void MemoEdit::mousePressEvent(QMouseEvent* event)
{
    State& state = *m_state;
    const MemoPosition position = state.positionAt(event->position().toPoint());
    state.desiredX = -1;
    if (event->button() == Qt::LeftButton) {
        // With Shift the old anchor stays and the selection reaches to the click; otherwise anchor
        // and caret meet there, ready for a drag.
        state.select(event->modifiers() & Qt::ShiftModifier ? state.anchor : position, position);
        state.dragging = true;
        ensureCaretVisible();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        // The old selection is collapsed to the click first, so the text is inserted there and
        // does not replace what was selected. The caret moves even if there is nothing to paste.
        state.select(position, position);
        if (!text.isEmpty())
            state.replaceSelection(text, false);
    }
}

void MemoEdit::mouseMoveEvent(QMouseEvent* event)
{
    State& state = *m_state;
    if (!state.dragging || !(event->buttons() & Qt::LeftButton))
        return;
    // Kept for the drag timer, which has no mouse event of its own to take the point from.
    state.dragPoint = event->position().toPoint();
    state.select(state.anchor, state.positionAt(state.dragPoint));
    ensureCaretVisible();
    // Outside the view the selection goes on growing, and the view scrolling, while the button is held.
    if (viewport()->rect().contains(state.dragPoint))
        state.dragScrollTimer.stop();
    else if (!state.dragScrollTimer.isActive())
        state.dragScrollTimer.start();
}

// Ends the drag and stops its timer, without which the selection would go on growing after the
// button is up. Only a non-empty selection is offered to the selection clipboard, so a simple
// click leaves the earlier content there.
void MemoEdit::mouseReleaseEvent(QMouseEvent* event)
{
    State& state = *m_state;
    if (event->button() != Qt::LeftButton)
        return;
    state.dragging = false;
    state.dragScrollTimer.stop();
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
    // The caret goes to the word's end, so a later Shift+click extends from the word's start.
    state.select({position.line, start}, {position.line, end});
    // With dragging off, mouseMoveEvent() returns early and small movements of the held button do
    // not shrink the selected word.
    state.dragging = false;
}

void MemoEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Lives on the stack, which works because exec() returns only after the menu has closed. Which
    // entries are enabled is settled once, before it opens.
    QMenu menu(this);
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
    // Depends on the text alone, matching paste(), which does nothing without any.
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
    // The range an input method asks to replace counts only when nothing is selected; a selection
    // is replaced instead.
    if (!state.hasSelection() && event->replacementLength() > 0) {
        const int length = static_cast<int>(line(from.line).size());
        // The start is relative to the caret, and both ends are held within the caret's line.
        // Caret column 5, start -2 and length 2 in a line of 8 give columns 3 to 5.
        from.column = std::clamp(state.caret.column + event->replacementStart(), 0, length);
        to.column = std::clamp(from.column + event->replacementLength(), from.column, length);
    }
    // An event that commits nothing leaves the text alone, unless there is a range to remove: an
    // empty commit still deletes a selection.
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
        // caretRect() is in viewport coordinates while the query is answered in those of the
        // widget, hence the shift.
        return QRectF(caretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return state.caret.column;
    case Qt::ImAnchorPosition:
        // The surrounding text given out is the caret's line alone, so an anchor on another line
        // has no column in it. The caret's column is returned then, as if nothing were selected.
        return state.anchor.line == state.caret.line ? state.anchor.column : state.caret.column;
    case Qt::ImSurroundingText:
        // One line instead of the whole text keeps the answer small for a long log; the cursor and
        // anchor columns above count within this line.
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
