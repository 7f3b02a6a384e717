#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include "ui/main/WindowActions.h"

class QPlainTextEdit;
class QWidget;

namespace kolvanto::ui {

// Routes the six edit actions to whichever memo or spin field of the window has the focus, and
// keeps their enabled state up to date with that field, its selection, its undo stack and the
// clipboard. Remembers the memo that had the focus last, for printing.
class EditActionRouter : public QObject {
    Q_OBJECT

public:
    EditActionRouter(QWidget& window, const WindowActions& actions, QPlainTextEdit& logMemo,
                     QPlainTextEdit& listingMemo);

    // Stops following the application's focus and clipboard: the window is going away.
    void detach();

    // The memo with the keyboard focus; when neither has it, the one that had it last, and the
    // listing when neither has had it yet.
    QPlainTextEdit* currentMemo() const;

    // The actions, enabled state and all, brought up to date with the focused field.
    void updateActions();

private:
    QWidget* focusedTextField() const;
    void watchFocusedField();
    void edit(EditCommand command);

    QWidget& m_window;
    WindowActions m_actions;
    QPlainTextEdit& m_logMemo;
    QPlainTextEdit& m_listingMemo;
    QWidget* m_watchedField = nullptr;
    QPlainTextEdit* m_lastFocusedMemo = nullptr;
    QList<QMetaObject::Connection> m_fieldConnections;
    QList<QMetaObject::Connection> m_applicationConnections;
};

} // namespace kolvanto::ui
