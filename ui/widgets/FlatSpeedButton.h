#pragma once

#include <QToolButton>

namespace kolvanto::ui {

// A flat tool button bound to an action. It shows a tooltip only when it is given one of its
// own: the action's caption is no tooltip.
class FlatSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatSpeedButton(QAction* action, const QString& toolTip, QWidget* parent = nullptr);

    QString hint() const { return m_hint; }

protected:
    bool event(QEvent* event) override;

private:
    QString m_hint;
};

} // namespace kolvanto::ui
