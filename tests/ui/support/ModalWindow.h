#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace kolvanto::test {

// Runs act on the modal window once one is open; a window that never opens leaves every dialog
// closed after five seconds, so that a test cannot hang in its modal loop.
inline void whenModal(std::function<void(QDialog*)> act)
{
    auto* poll = new QTimer;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act = std::move(act)] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal && clock.elapsed() < 5000)
            return;
        poll->stop();
        poll->deleteLater();
        if (modal) {
            act(modal);
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
        }
    });
    poll->start(10);
}

} // namespace kolvanto::test
