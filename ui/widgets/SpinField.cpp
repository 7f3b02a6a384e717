#include "ui/widgets/SpinField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace kolvanto::ui {

namespace {

constexpr int kArrowWidth = 13;

} // namespace

SpinField::SpinField(int minimum, int maximum, int step, int value, QChar decimalSeparator, QWidget* parent)
    : QLineEdit(parent), m_minimum(minimum), m_maximum(std::max(minimum, maximum)), m_step(step),
      m_decimalSeparator(decimalSeparator), m_up(createArrow(Qt::UpArrow)), m_down(createArrow(Qt::DownArrow))
{
    connect(m_up, &QToolButton::clicked, this, &SpinField::stepUp);
    connect(m_down, &QToolButton::clicked, this, &SpinField::stepDown);
    setTextMargins(0, 0, kArrowWidth, 0);
    setValue(value);
}

QToolButton* SpinField::createArrow(Qt::ArrowType arrow)
{
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setObjectName(arrow == Qt::UpArrow ? QStringLiteral("up") : QStringLiteral("down"));
    button->setAccessibleName(arrow == Qt::UpArrow ? QStringLiteral("Erh\u00F6hen") : QStringLiteral("Verringern"));
    return button;
}

int SpinField::clamped(long long value) const
{
    return static_cast<int>(std::clamp<long long>(value, m_minimum, m_maximum));
}

// A whole number with an optional sign; anything else (the empty text too) is none.
std::optional<int> SpinField::typedNumber() const
{
    bool ok = false;
    const qlonglong number = text().toLongLong(&ok, 10);
    if (!ok || text().trimmed() != text())
        return std::nullopt;
    return clamped(number);
}

int SpinField::value() const
{
    return typedNumber().value_or(m_minimum);
}

void SpinField::setValue(int value)
{
    const int number = clamped(value);
    const QString shown = number == m_minimum && !m_specialText.isEmpty() ? m_specialText : QString::number(number);
    if (shown != text())
        setText(shown);
}

// The special text reads as the minimum, as every text that is no whole number does.
void SpinField::setSpecialValueText(const QString& text)
{
    const int number = value();
    m_specialText = text;
    setValue(number);
}

void SpinField::stepUp()
{
    setValue(clamped(static_cast<long long>(value()) + m_step));
}

void SpinField::stepDown()
{
    setValue(clamped(static_cast<long long>(value()) - m_step));
}

void SpinField::refuse()
{
    QApplication::beep();
    emit refused();
}

bool SpinField::acceptsKey(const QKeyEvent& event) const
{
    const QString typed = event.text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return true; // editing and navigation keys, shortcuts
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return true;
    const QChar c = typed.at(0);
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == m_decimalSeparator;
}

void SpinField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        return;
    case Qt::Key_Down:
        stepDown();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        refuse();
        return;
    default:
        break;
    }
    if (!acceptsKey(*event)) {
        refuse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinField::focusOutEvent(QFocusEvent* event)
{
    if (const std::optional<int> number = typedNumber())
        setValue(*number);
    QLineEdit::focusOutEvent(event);
}

void SpinField::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() > 0)
        stepUp();
    else if (event->angleDelta().y() < 0)
        stepDown();
    event->accept();
}

void SpinField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(width() - kArrowWidth - 1, 1, kArrowWidth, half - 1);
    m_down->setGeometry(width() - kArrowWidth - 1, half, kArrowWidth, height() - half - 1);
}

QSize SpinField::sizeHint() const
{
    return {65, 23};
}

} // namespace kolvanto::ui
