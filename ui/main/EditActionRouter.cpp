#include "ui/main/EditActionRouter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

#include "ui/widgets/MemoEdit.h"

namespace kolvanto::ui {

namespace {

bool clipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void editMemo(MemoEdit& memo, EditCommand command)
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
        memo.removeSelectedText();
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
        line.del();
        break;
    case EditCommand::SelectAll:
        line.selectAll();
        break;
    }
}

} // namespace

EditActionRouter::EditActionRouter(QWidget& window, const WindowActions& actions, MemoEdit& logMemo,
                                   MemoEdit& listingMemo)
    : QObject(&window), m_window(window), m_actions(actions), m_logMemo(logMemo), m_listingMemo(listingMemo)
{
    m_applicationConnections << connect(qApp, &QApplication::focusChanged, this, &EditActionRouter::watchFocusedField)
                             << connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                                        &EditActionRouter::updateActions);
    for (const auto& [action, command] : m_actions.editCommands())
        connect(action, &QAction::triggered, this, [this, command = command] { edit(command); });
}

void EditActionRouter::detach()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_applicationConnections))
        disconnect(connection);
    m_applicationConnections.clear();
}

// The six edit actions act on whichever memo or spin field has the focus in this window.
QWidget* EditActionRouter::focusedTextField() const
{
    QWidget* field = m_window.focusWidget();
    if (field == &m_logMemo || field == &m_listingMemo)
        return field;
    if (auto* line = qobject_cast<QLineEdit*>(field); line && m_window.isAncestorOf(line))
        return line;
    return nullptr;
}

MemoEdit* EditActionRouter::currentMemo() const
{
    QWidget* focused = m_window.focusWidget();
    if (focused == &m_logMemo || focused == &m_listingMemo)
        return static_cast<MemoEdit*>(focused);
    return m_lastFocusedMemo ? m_lastFocusedMemo : &m_listingMemo;
}

void EditActionRouter::edit(EditCommand command)
{
    QWidget* field = focusedTextField();
    if (auto* memo = qobject_cast<MemoEdit*>(field))
        editMemo(*memo, command);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        editLine(*line, command);
    updateActions();
}

// Follows the focused field's changes, so that the actions never show a stale state.
void EditActionRouter::watchFocusedField()
{
    QWidget* field = focusedTextField();
    // Printing without a memo in focus takes the one that had it last.
    if (field == &m_logMemo || field == &m_listingMemo)
        m_lastFocusedMemo = static_cast<MemoEdit*>(field);
    if (field != m_watchedField) {
        for (const QMetaObject::Connection& connection : std::as_const(m_fieldConnections))
            disconnect(connection);
        m_fieldConnections.clear();
        m_watchedField = field;
        if (auto* memo = qobject_cast<MemoEdit*>(field)) {
            m_fieldConnections << connect(memo, &MemoEdit::textChanged, this, &EditActionRouter::updateActions)
                               << connect(memo, &MemoEdit::selectionChanged, this, &EditActionRouter::updateActions)
                               << connect(memo, &MemoEdit::undoAvailable, this, &EditActionRouter::updateActions);
        } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
            m_fieldConnections << connect(line, &QLineEdit::textChanged, this, &EditActionRouter::updateActions)
                               << connect(line, &QLineEdit::selectionChanged, this, &EditActionRouter::updateActions);
        }
    }
    updateActions();
}

void EditActionRouter::updateActions()
{
    bool undo = false;
    bool selection = false;
    bool filled = false;
    QWidget* field = focusedTextField();
    if (auto* memo = qobject_cast<MemoEdit*>(field)) {
        undo = memo->isUndoAvailable();
        selection = memo->hasSelection();
        filled = !memo->isEmpty();
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        undo = line->isUndoAvailable();
        selection = line->hasSelectedText();
        filled = !line->text().isEmpty();
    }
    const bool editable = field != nullptr && field->isEnabled();
    m_actions.undo->setEnabled(editable && undo);
    m_actions.cut->setEnabled(editable && selection);
    m_actions.copy->setEnabled(editable && selection);
    m_actions.deleteSelection->setEnabled(editable && selection);
    m_actions.paste->setEnabled(editable && clipboardHasText());
    m_actions.selectAll->setEnabled(editable && filled);
}

} // namespace kolvanto::ui
