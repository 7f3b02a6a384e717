#pragma once

#include <QLineEdit>

#include <optional>

class QToolButton;

namespace kolvanto::ui {

// A one-line field for a whole number with up and down arrows at its right edge.
// - The arrows and the Up and Down keys add or subtract the step, clamped to the range.
// - Setting a value clamps it; a number typed by hand is clamped when the field loses the focus,
//   while a text that is no whole number (an empty one included) stays as it is.
// - Typing accepts digits, '+', '-', the decimal separator and the editing keys; any other
//   printable character, and Enter, is refused with a beep.
// - A text that is no whole number reads as the minimum.
// - With a special text, the minimum shows as that text (a budget of 0 as "Formatgrenze").
class SpinField : public QLineEdit {
    Q_OBJECT
public:
    SpinField(int minimum, int maximum, int step, int value, QChar decimalSeparator, QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int step() const { return m_step; }

    void setDecimalSeparator(QChar separator) { m_decimalSeparator = separator; }
    void setSpecialValueText(const QString& text);
    QString specialValueText() const { return m_specialText; }

    void stepUp();
    void stepDown();

    QSize sizeHint() const override;

signals:
    // A key was refused (the field beeped).
    void refused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QToolButton* createArrow(Qt::ArrowType arrow);
    bool acceptsKey(const QKeyEvent& event) const;
    void refuse();
    std::optional<int> typedNumber() const;
    int clamped(long long value) const;

    int m_minimum;
    int m_maximum;
    int m_step;
    QChar m_decimalSeparator;
    QString m_specialText;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace kolvanto::ui
