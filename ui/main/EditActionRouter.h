#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include "ui/main/WindowActions.h"

class QWidget;

namespace kolvanto::ui {

class MemoEdit;

// Routes the six edit actions to whichever memo or spin field of the window has the focus, and
// keeps their enabled state up to date with that field, its selection, its undo stack and the
// clipboard. Remembers the memo that had the focus last, for printing.
class EditActionRouter : public QObject {
    Q_OBJECT

public:
    EditActionRouter(QWidget& window, const WindowActions& actions, MemoEdit& logMemo, MemoEdit& listingMemo);

    // Stops following the application's focus and clipboard: the window is going away.
    void detach();

    // The memo with the keyboard focus; when neither has it, the one that had it last, and the
    // listing when neither has had it yet.
    MemoEdit* currentMemo() const;

    // The actions, enabled state and all, brought up to date with the focused field.
    void updateActions();

private:
    QWidget* focusedTextField() const;
    void watchFocusedField();
    void edit(EditCommand command);

    QWidget& m_window;
    WindowActions m_actions;
    MemoEdit& m_logMemo;
    MemoEdit& m_listingMemo;
    QWidget* m_watchedField = nullptr;
    MemoEdit* m_lastFocusedMemo = nullptr;
    QList<QMetaObject::Connection> m_fieldConnections;
    QList<QMetaObject::Connection> m_applicationConnections;
};

} // namespace kolvanto::ui
