#include "ui/widgets/FlatSpeedButton.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolTip>

namespace kolvanto::ui {

FlatSpeedButton::FlatSpeedButton(QAction* action, const QString& toolTip, QWidget* parent)
    : QToolButton(parent), m_hint(toolTip)
{
    setDefaultAction(action);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

bool FlatSpeedButton::event(QEvent* event)
{
    // The action would lend the button its caption as a tooltip; only our own hint is shown.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), m_hint, this);
        return true;
    }
    return QToolButton::event(event);
}

} // namespace kolvanto::ui
