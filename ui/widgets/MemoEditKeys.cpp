// The memo's keys: caret moves, edits and the shortcuts it takes from the window.

#include "ui/widgets/MemoEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <optional>

#include "ui/widgets/MemoEditState.h"

namespace kolvanto::ui {

namespace {

// One row of the caret key table. moveOf returns the first row whose key matches; extend is handed
// on to moveCaret, where true leaves the anchor in place so that the selection grows or shrinks.
struct KeyMove {
    QKeySequence::StandardKey key;
    MemoMove move;
    bool extend;
};

// Block and line keys share the same moves: a line of the memo is laid out unwrapped, so a
// paragraph and a visible line are the same thing. Every Select row repeats a Move row with extend
// set, so a new move needs both.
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

// One row of the edit key table, searched by commandOf in order. Keys that move the caret stay in
// kKeyMoves, which keyPressEvent asks first.
struct KeyCommand {
    QKeySequence::StandardKey key;
    MemoCommand command;
};

// Both separator keys end in NewLine, because the memo knows only one kind of line break.
constexpr std::array kKeyCommands{
    KeyCommand{QKeySequence::Undo, MemoCommand::Undo},
    KeyCommand{QKeySequence::Redo, MemoCommand::Redo},
    KeyCommand{QKeySequence::Cut, MemoCommand::Cut},
    KeyCommand{QKeySequence::Copy, MemoCommand::Copy},
    KeyCommand{QKeySequence::Paste, MemoCommand::Paste},
    KeyCommand{QKeySequence::SelectAll, MemoCommand::SelectAll},
    KeyCommand{QKeySequence::Deselect, MemoCommand::Deselect},
    KeyCommand{QKeySequence::Delete, MemoCommand::DeleteNext},
    KeyCommand{QKeySequence::Backspace, MemoCommand::DeletePrevious},
    KeyCommand{QKeySequence::DeleteStartOfWord, MemoCommand::DeleteStartOfWord},
    KeyCommand{QKeySequence::DeleteEndOfWord, MemoCommand::DeleteEndOfWord},
    KeyCommand{QKeySequence::DeleteEndOfLine, MemoCommand::DeleteEndOfLine},
    KeyCommand{QKeySequence::DeleteCompleteLine, MemoCommand::DeleteLine},
    KeyCommand{QKeySequence::InsertParagraphSeparator, MemoCommand::NewLine},
    KeyCommand{QKeySequence::InsertLineSeparator, MemoCommand::NewLine},
};

// True also when no modifier is held. The keypad flag is left out of the test, so Enter on the
// number pad counts the same as Return.
bool hasOnly(const QKeyEvent& event, Qt::KeyboardModifiers allowed)
{
    return (event.modifiers() & ~(allowed | Qt::KeypadModifier)) == 0;
}

// The command of a key: the platform's standard keys, and the keys every text field knows.
std::optional<MemoCommand> commandOf(const QKeyEvent& event)
{
    // The platform's own bindings come first; the fixed keys below are reached only when none of
    // them matches.
    for (const KeyCommand& entry : kKeyCommands) {
        if (event.matches(entry.key))
            return entry.command;
    }
    const int key = event.key();
    // Compared for equality below, unlike the hasOnly tests: hasOnly would also accept the key
    // without Ctrl, and a plain Y or Z would then redo instead of typing.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Backspace && hasOnly(event, Qt::ShiftModifier))
        return MemoCommand::DeletePrevious;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && hasOnly(event, Qt::ShiftModifier))
        return MemoCommand::NewLine;
    if ((key == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
        (key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)))
        return MemoCommand::Redo;
    return std::nullopt;
}

// The edits every text field does under the same keys as a window's edit actions: such a key is
// the memo's while the window's action is disabled (Del deletes the next character while there is
// no selection for "Löschen" to delete).
bool isCommonEdit(MemoCommand command)
{
    // Word and line deletions, Deselect and NewLine fall to the default. For those, a disabled
    // window action on the same key keeps the memo from claiming it.
    switch (command) {
    case MemoCommand::Undo:
    case MemoCommand::Redo:
    case MemoCommand::Cut:
    case MemoCommand::Copy:
    case MemoCommand::Paste:
    case MemoCommand::SelectAll:
    case MemoCommand::DeleteNext:
    case MemoCommand::DeletePrevious:
        return true;
    default:
        return false;
    }
}

// An action can carry several shortcuts; one that matches is enough. Whether the action is enabled
// is left to claimsKey.
bool hasShortcut(const QAction& action, const QKeySequence& pressed)
{
    const QList<QKeySequence> shortcuts = action.shortcuts();
    return std::any_of(shortcuts.begin(), shortcuts.end(), [&pressed](const QKeySequence& shortcut) {
        return shortcut.matches(pressed) != QKeySequence::NoMatch;
    });
}

// Searches depth first, in menu order: an item's own shortcut is tried before its submenu, and
// null means that no item below this menu takes the key.
const QAction* actionInMenu(const QMenu& menu, const QKeySequence& pressed)
{
    for (const QAction* action : menu.actions()) {
        if (hasShortcut(*action, pressed))
            return action;
        // An item whose submenu is this very menu would make the search call itself without end.
        if (const QMenu* submenu = action->menu(); submenu && submenu != &menu) {
            if (const QAction* found = actionInMenu(*submenu, pressed))
                return found;
        }
    }
    return nullptr;
}

// The action of the memo's window that takes the key as its shortcut: one of the memo's or its
// parents' actions (the window's shortcuts are actions added to it), or an item of the window's
// menu bar.
const QAction* windowActionOf(const QWidget& memo, const QKeyEvent& event)
{
    // Shortcuts are written without the keypad flag, so it is dropped here; otherwise a key on the
    // number pad would not equal its shortcut.
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const QWidget* widget = &memo; widget; widget = widget->parentWidget()) {
        for (const QAction* action : widget->actions()) {
            // An action with the widget context works only while its own widget has the focus. On
            // the memo it therefore counts, on a parent it does not.
            const bool reaches = widget == &memo || action->shortcutContext() != Qt::WidgetShortcut;
            if (reaches && hasShortcut(*action, pressed))
                return action;
        }
        // The window itself is still searched before the loop ends. Without the stop, a dialog's
        // parentWidget would lead on into the window that owns it, and that window's actions would
        // count too.
        if (widget->isWindow())
            break;
    }
    // Only a menu bar that is the window's direct child is looked up, so one nested deeper in
    // another widget does not count.
    const QMenuBar* menuBar = memo.window()->findChild<const QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!menuBar)
        return nullptr;
    for (const QAction* action : menuBar->actions()) {
        if (hasShortcut(*action, pressed))
            return action;
        if (const QMenu* menu = action->menu()) {
            if (const QAction* found = actionInMenu(*menu, pressed))
                return found;
        }
    }
    return nullptr;
}

// The pointer leads into the constant table and stays valid; null means that the key moves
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
    const QChar first = text.front();
    // Format characters, such as the zero-width non-joiner, are not printable by category and may
    // be typed with Ctrl and Shift, so they are let through before both tests.
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // The exact comparison is what lets AltGr through: Ctrl+Alt equals neither combination, while
    // a test of the Ctrl bit alone would reject it.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    // Control characters fail here, so the text of Tab or Escape is not inserted. A character
    // beyond the basic plane arrives as two surrogates, neither printable alone, and has to be
    // recognised as a pair.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// Whether a key is the memo's before the window's shortcuts see it. The keys the memo edits with
// are, unless one of the window's actions takes the key: an enabled action always (Ctrl+K shows
// the map, where a text field would delete to the end of the line; the edit actions act on this
// memo), a disabled one unless the key is an edit every text field has (Del deletes the next
// character while "Löschen" is disabled). Text typed with Alt stays a shortcut: Alt and a letter
// open the window's menus.
bool claimsKey(const QWidget& memo, const QKeyEvent& event)
{
    // Text typed with AltGr is not claimed here, since hasOnly allows no more than Shift.
    // keyPressEvent still inserts it when no window action takes the key.
    const std::optional<MemoCommand> command = commandOf(event);
    if (!moveOf(event) && !command && !(typesText(event) && hasOnly(event, Qt::ShiftModifier)))
        return false;
    if (const QAction* action = windowActionOf(memo, event)) {
        const bool active = action->isEnabled() && action->isVisible();
        // With Del and a disabled action, active is false and DeleteNext is a common edit, so the
        // memo claims the key. A caret move or a typed letter has no command, so even a disabled
        // action keeps those from the memo.
        return !active && command && isCommonEdit(*command);
    }
    return true;
}

// The column after a Backspace: one code point back, a surrogate pair as one.
int previousCodePoint(const QString& line, int column)
{
    // Expects a column above 0; deleteBy sees to that. For a line of one letter and one surrogate
    // pair, column 3 gives 1, not 2, so that no half of a pair is left behind.
    if (column >= 2 && line.at(column - 1).isLowSurrogate() && line.at(column - 2).isHighSurrogate())
        return column - 2;
    return column - 1;
}

} // namespace

// Works out a target without changing the state, so deleteBy can use it to find the ends of a
// range. The given position must lie on an existing line.
MemoPosition MemoEdit::State::moved(MemoPosition from, MemoMove move) const
{
    const int length = static_cast<int>(lines.at(from.line).size());
    const int last = lines.count() - 1;
    const auto lineEnd = [this](int line) { return MemoPosition{line, static_cast<int>(lines.at(line).size())}; };
    switch (move) {
    case MemoMove::PreviousChar:
    case MemoMove::PreviousWord:
        // The line break counts as one step: from column 0 the caret goes to the end of the line
        // above, and word moves stop there as well. At the start of the text the position comes
        // back unchanged.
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
        if (line == from.line)
            return from;
        // moveCaret sets desiredX before it asks for a vertical move; the position's own x serves
        // when none is set.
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
    // The x is taken at the first of a run of vertical moves and kept through the rest, so a caret
    // that passes a short line returns to its old place on the next long one. A sideways move ends
    // the run.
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
    // The view scrolls by as many lines as the caret moves, which keeps the caret in its row
    // unless the bar reaches an end. This must precede select, as caret still holds the old line
    // here.
    if (move == MemoMove::PreviousPage || move == MemoMove::NextPage) {
        QScrollBar* bar = q.verticalScrollBar();
        bar->setValue(bar->value() + target.line - caret.line);
    }
    select(extend ? anchor : target, target);
    q.ensureCaretVisible();
}

bool MemoEdit::event(QEvent* event)
{
    switch (event->type()) {
    // Qt asks with this event before it tries shortcuts. Accepting it makes the key arrive as an
    // ordinary key press in keyPressEvent instead of triggering a window action.
    case QEvent::ShortcutOverride:
        if (claimsKey(*this, *static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange: {
        // The base class handles the change first; then fontChanged drops the measurements made
        // with the old font.
        const bool handled = QAbstractScrollArea::event(event);
        m_state->fontChanged();
        return handled;
    }
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

void MemoEdit::State::run(MemoCommand command)
{
    switch (command) {
    case MemoCommand::Undo:
        q.undo();
        break;
    case MemoCommand::Redo:
        q.redo();
        break;
    case MemoCommand::Cut:
        q.cut();
        break;
    case MemoCommand::Copy:
        q.copy();
        break;
    case MemoCommand::Paste:
        q.paste();
        break;
    case MemoCommand::SelectAll:
        q.selectAll();
        break;
    case MemoCommand::Deselect:
        q.setCaret(caret);
        break;
    case MemoCommand::NewLine:
        replaceSelection(QStringLiteral("\n"), false);
        break;
    // The remaining commands are deletions. deleteBy returns without an edit for a command it does
    // not list.
    default:
        deleteBy(command);
        break;
    }
}

void MemoEdit::State::deleteBy(MemoCommand command)
{
    // A selection goes whatever the key.
    if (hasSelection()) {
        replaceSelection(QString(), false);
        return;
    }
    // Both ends start at the caret and the cases move one or both of them. Where there is nothing
    // to delete, as with DeleteNext at the end of the text, the range stays empty.
    MemoPosition from = caret;
    MemoPosition to = caret;
    switch (command) {
    case MemoCommand::DeleteNext:
        to = moved(caret, MemoMove::NextChar);
        break;
    case MemoCommand::DeletePrevious:
        // Backspace takes one code point, so an accent typed as a combining mark goes before its
        // letter, while DeleteNext takes the whole cursor step. At column 0 the range covers the
        // line break above, which joins the two lines.
        from = caret.column > 0 ? MemoPosition{caret.line, previousCodePoint(lines.at(caret.line), caret.column)}
                                : moved(caret, MemoMove::PreviousChar);
        break;
    case MemoCommand::DeleteStartOfWord:
        from = moved(caret, MemoMove::PreviousWord);
        break;
    case MemoCommand::DeleteEndOfWord:
        to = moved(caret, MemoMove::NextWord);
        break;
    case MemoCommand::DeleteEndOfLine:
        to = moved(caret, MemoMove::EndOfLine);
        break;
    // The range ends before the line break, so the line is emptied but remains as a line.
    case MemoCommand::DeleteLine:
        from = moved(caret, MemoMove::StartOfLine);
        to = moved(caret, MemoMove::EndOfLine);
        break;
    default:
        return;
    }
    replace(from, to, QString(), false);
}

// The claim is tested again because a press also arrives when the override was not accepted. Moves
// come before commands, and commands before text; a key that fits none is ignored, so Qt offers it
// to the parent widget.
void MemoEdit::keyPressEvent(QKeyEvent* event)
{
    // A key of the window's that its action let pass (a disabled action) edits nothing.
    if (!claimsKey(*this, *event) && windowActionOf(*this, *event))
        event->ignore();
    else if (const KeyMove* move = moveOf(*event))
        m_state->moveCaret(move->move, move->extend);
    else if (const std::optional<MemoCommand> command = commandOf(*event))
        m_state->run(*command);
    else if (typesText(*event))
        m_state->replaceSelection(event->text(), true);
    else
        event->ignore();
}

} // namespace kolvanto::ui
