/*
 * Routes undo, cut, copy, paste, delete and select-all to the focused memo or line edit and keeps
 * the matching actions enabled only while they can do something. A focus change makes the window
 * move its signal connections to the new field, and each signal from that field, like each
 * clipboard change, recomputes the enabled states. A triggered action looks the field up afresh,
 * runs the command on it and recomputes again. The states are derived from the field and clipboard
 * each time, so no cached copy has to be kept in step.
 */
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>

namespace kolvanto::ui {

namespace {

bool clipboardHasText()
{
    // Qt may return null here, so the pointer is tested before it is asked for text.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void editMemo(QPlainTextEdit& memo, EditCommand command)
{
    switch (command) {
    case EditCommand::Undo:
        memo.undo();
        break;
    case EditCommand::Cut:
        memo.cut();
        break;
    case EditCommand::Copy:
        memo.copy();
        break;
    case EditCommand::Paste:
        memo.paste();
        break;
    case EditCommand::Delete:
        memo.textCursor().removeSelectedText();
        break;
    case EditCommand::SelectAll:
        memo.selectAll();
        break;
    }
}

void editLine(QLineEdit& line, EditCommand command)
{
    switch (command) {
    case EditCommand::Undo:
        line.undo();
        break;
    case EditCommand::Cut:
        line.cut();
        break;
    case EditCommand::Copy:
        line.copy();
        break;
    case EditCommand::Paste:
        line.paste();
        break;
    case EditCommand::Delete:
        // With a selection del() removes it; without one it would remove the character right of
        // the cursor. The delete action is enabled only with a selection, which keeps it to the
        // first case.
        line.del();
        break;
    case EditCommand::SelectAll:
        line.selectAll();
        break;
    }
}

} // namespace

// The six edit actions act on whichever memo or spin field has the focus in this window.
QWidget* TForm1::focusedTextField() const
{
    // The window remembers its focus widget while another window is active, so the field is still
    // found when a box has taken the focus.
    QWidget* field = focusWidget();
    if (field == NMEADaten || field == Navi)
        return field;
    if (auto* line = qobject_cast<QLineEdit*>(field); line && isAncestorOf(line))
        return line;
    // Focus on a check box or button ends here too; callers take null as no field, so nothing is
    // edited and all six actions go off.
    return nullptr;
}

void TForm1::connectEditActions()
{
    connect(qApp, &QApplication::focusChanged, this, [this] { watchFocusedField(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TForm1::updateEditActions);
    // The table copies the action pointers, so the actions must have been created before this
    // runs.
    const std::pair<QAction*, EditCommand> commands[] = {
        {EditUndo1, EditCommand::Undo},   {EditCut1, EditCommand::Cut},       {EditCopy1, EditCommand::Copy},
        {EditPaste1, EditCommand::Paste}, {EditDelete1, EditCommand::Delete}, {EditSelectAll1, EditCommand::SelectAll}};
    for (const auto& [action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command = command] { editFocusedField(command); });
}

void TForm1::editFocusedField(EditCommand command)
{
    QWidget* field = focusedTextField();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        editMemo(*memo, command);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        editLine(*line, command);
    updateEditActions();
}

// Follows the focused field's changes, so that the actions never show a stale state.
void TForm1::watchFocusedField()
{
    QWidget* field = focusedTextField();
    // Printing without a memo in focus takes the one that had it last.
    if (field == NMEADaten || field == Navi)
        m_lastFocusedMemo = static_cast<QPlainTextEdit*>(field);
    // Connections are swapped only when the field really changes. Without the disconnect, going
    // from one memo to the other and back would leave the first connected twice.
    if (field != m_watchedField) {
        for (const QMetaObject::Connection& connection : std::as_const(m_fieldConnections))
            disconnect(connection);
        m_fieldConnections.clear();
        m_watchedField = field;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
            m_fieldConnections << connect(memo, &QPlainTextEdit::textChanged, this, &TForm1::updateEditActions)
                               << connect(memo, &QPlainTextEdit::selectionChanged, this, &TForm1::updateEditActions)
                               << connect(memo, &QPlainTextEdit::undoAvailable, this, &TForm1::updateEditActions);
        } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
            // QLineEdit has no undoAvailable signal, so its undo state is refreshed through
            // textChanged.
            m_fieldConnections << connect(line, &QLineEdit::textChanged, this, &TForm1::updateEditActions)
                               << connect(line, &QLineEdit::selectionChanged, this, &TForm1::updateEditActions);
        }
    }
    updateEditActions();
}

void TForm1::updateEditActions()
{
    bool undo = false;
    bool selection = false;
    bool filled = false;
    QWidget* field = focusedTextField();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
        undo = memo->document()->isUndoAvailable();
        selection = memo->textCursor().hasSelection();
        filled = !memo->document()->isEmpty();
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        undo = line->isUndoAvailable();
        selection = line->hasSelectedText();
        filled = !line->text().isEmpty();
    }
    // For example, an enabled memo with text, no selection, no undo step and text on the clipboard
    // gets only paste and select-all.
    const bool editable = field != nullptr && field->isEnabled();
    EditUndo1->setEnabled(editable && undo);
    EditCut1->setEnabled(editable && selection);
    EditCopy1->setEnabled(editable && selection);
    EditDelete1->setEnabled(editable && selection);
    EditPaste1->setEnabled(editable && clipboardHasText());
    EditSelectAll1->setEnabled(editable && filled);
}

} // namespace kolvanto::ui
