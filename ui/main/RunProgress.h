#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QEvent;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace kolvanto::ui {

// The status bar's display of a long step (loading a log, a generation run): a progress bar and the button
// "Abbrechen", shown once a run has taken longer than half a second, and from its start for a load,
// whose work runs on a thread of its own. While it shows, the window repaints and takes no other
// input: Esc or the button cancel the step.
class RunProgress : public QObject {
    Q_OBJECT

public:
    RunProgress(QStatusBar& statusBar, QObject* parent = nullptr);

    // A step over total units begins; nothing is shown yet.
    void start(int total);
    // A step that runs off the window's thread begins: the display shows at once. A total of 0
    // shows a busy bar until setTotal gives one.
    void startShown(int total);
    // Moves the bar of a step started shown; the window's own event loop keeps running meanwhile.
    void setTotal(int total);
    void setDone(int done);
    bool isCancelled() const { return m_cancelled; }

    // The step has done that many units. Shows the display once the step has taken longer than
    // the delay, and lets the window repaint. False once the step is cancelled.
    bool advance(int done);

    // The step has ended: the display goes.
    void finish();

    // While a box of the step is open, the box takes the input as usual.
    void pause();
    void resume();

    // How long a step runs before the display shows (500 ms); tests set 0.
    void setDelay(int milliseconds) { m_delay = milliseconds; }

    bool isShown() const { return m_shown; }

public slots:
    void cancel();

signals:
    // The display has appeared for the current step.
    void shown();
    // "Abbrechen" or Esc has cancelled the current step.
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QElapsedTimer m_clock;
    int m_delay = 500;
    bool m_running = false;
    bool m_shown = false;
    bool m_paused = false;
    bool m_cancelled = false;
};

} // namespace kolvanto::ui
