#include "ui/main/RunProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace kolvanto::ui {

namespace {

// The input a step in progress keeps from the window: keys, mouse, wheel, closing.
bool isUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

RunProgress::RunProgress(QStatusBar& statusBar, QObject* parent) : QObject(parent)
{
    m_bar = new QProgressBar(&statusBar);
    m_bar->setObjectName(QStringLiteral("RunProgress"));
    m_bar->setMaximumWidth(160);
    m_bar->setTextVisible(false);
    m_cancelButton = new QPushButton(QStringLiteral("Abbrechen"), &statusBar);
    m_cancelButton->setObjectName(QStringLiteral("RunCancel"));
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    statusBar.addPermanentWidget(m_bar);
    statusBar.addPermanentWidget(m_cancelButton);
    m_bar->hide();
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &RunProgress::cancel);
}

void RunProgress::start(int total)
{
    m_bar->setRange(0, std::max(total, 1));
    m_bar->setValue(0);
    m_clock.start();
    m_running = true;
    m_shown = false;
    m_paused = false;
    m_cancelled = false;
}

void RunProgress::startShown(int total)
{
    start(total);
    m_bar->setRange(0, std::max(total, 0));
    show();
}

void RunProgress::setTotal(int total)
{
    if (total != m_bar->maximum())
        m_bar->setRange(0, std::max(total, 0));
}

void RunProgress::setDone(int done)
{
    if (m_bar->maximum() > 0)
        m_bar->setValue(std::min(done, m_bar->maximum()));
}

bool RunProgress::advance(int done)
{
    if (!m_running)
        return true;
    if (!m_shown && m_clock.elapsed() >= m_delay)
        show();
    if (m_shown) {
        m_bar->setValue(std::min(done, m_bar->maximum()));
        QCoreApplication::processEvents();
    }
    return !m_cancelled;
}

void RunProgress::show()
{
    m_shown = true;
    m_bar->show();
    m_cancelButton->show();
    qApp->installEventFilter(this);
    emit shown();
}

void RunProgress::finish()
{
    if (m_shown)
        qApp->removeEventFilter(this);
    m_bar->hide();
    m_cancelButton->hide();
    m_running = false;
    m_shown = false;
}

void RunProgress::pause()
{
    m_paused = true;
}

void RunProgress::resume()
{
    m_paused = false;
}

void RunProgress::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

bool RunProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Input reaches a window first and its widgets after: held back at the window, a click would
    // never reach the button. The widget it is meant for is judged below.
    if (m_paused || !isUserInput(*event) || watched->isWindowType())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    // The button takes its clicks; everything else waits until the step has ended.
    if (watched == m_cancelButton && event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}

} // namespace kolvanto::ui
