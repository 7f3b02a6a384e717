/*
 * Drives one SpinField through real mouse and key events and checks both what it shows and what
 * value() returns, as the two may differ. Before each test a fresh window is made, holding the
 * field and a plain line edit whose only use is to take the focus away. The tests start from that
 * state, type through one helper and leave the field through another, since a typed text is
 * brought into range on losing the focus and not before.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "ui/widgets/SpinField.h"

using kolvanto::ui::SpinField;

// The spin field on its own: stepping, clamping, typing and what an odd text reads as.
class SpinFieldTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsByArrowsAndKeysStopAtTheBounds();
    void settingClampsToTheRange();
    void typedNumberIsClampedOnLosingFocus();
    void textThatIsNoWholeNumberReadsAsMinimum_data();
    void textThatIsNoWholeNumberReadsAsMinimum();
    void emptiedFieldStaysEmptyOnLosingFocus();
    void typingRefusesOtherCharactersAndEnter();

private:
    void typeInto(const QString& text);
    void moveFocusAway();

    // Owns both widgets below through Qt's parent link; the plain pointers are valid only between
    // init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    kolvanto::ui::SpinField* m_field = nullptr; // like GradSpeedEdit: 0..300, step 10
    QLineEdit* m_other = nullptr;
};

void SpinFieldTest::init()
{
    m_window = std::make_unique<QWidget>();
    // The field starts at 20, so a first step up gives 30.
    m_field = new kolvanto::ui::SpinField(0, 300, 10, 20, QLatin1Char(','), m_window.get());
    m_field->setGeometry(0, 0, 52, 23);
    m_other = new QLineEdit(m_window.get());
    m_other->move(0, 40);
    m_window->show();
    // Keyboard focus needs an active window, so the wait comes before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
}

void SpinFieldTest::cleanup()
{
    m_window.reset();
}

// Selecting everything first makes the typed text replace the old one. The keys pass the field's
// own key handling, which setText() would go round.
void SpinFieldTest::typeInto(const QString& text)
{
    m_field->selectAll();
    QTest::keyClicks(m_field, text);
}

void SpinFieldTest::moveFocusAway()
{
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
}

void SpinFieldTest::stepsByArrowsAndKeysStopAtTheBounds()
{
    auto* up = m_field->findChild<QToolButton*>(QStringLiteral("up"));
    auto* down = m_field->findChild<QToolButton*>(QStringLiteral("down"));
    QVERIFY(up && down);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(m_field->text(), QStringLiteral("30"));
    // From 30, two steps of 10 down give 10.
    QTest::keyClick(m_field, Qt::Key_Down);
    QTest::keyClick(m_field, Qt::Key_Down);
    QCOMPARE(m_field->value(), 10);

    // A step that would pass a bound ends on it: 295 + 10 gives 300, and further down 5 - 10 gives
    // 0.
    m_field->setValue(295);
    QTest::keyClick(m_field, Qt::Key_Up);
    QCOMPARE(m_field->text(), QStringLiteral("300"));
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(m_field->text(), QStringLiteral("300"));

    m_field->setValue(5);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(m_field->text(), QStringLiteral("0"));
}

void SpinFieldTest::settingClampsToTheRange()
{
    m_field->setValue(500);
    QCOMPARE(m_field->text(), QStringLiteral("300"));
    m_field->setValue(-7);
    QCOMPARE(m_field->text(), QStringLiteral("0"));
}

void SpinFieldTest::typedNumberIsClampedOnLosingFocus()
{
    typeInto(QStringLiteral("500"));
    QCOMPARE(m_field->text(), QStringLiteral("500")); // not while typing
    QCOMPARE(m_field->value(), 300);                  // but it reads clamped
    moveFocusAway();
    QCOMPARE(m_field->text(), QStringLiteral("300"));

    m_field->setFocus();
    typeInto(QStringLiteral("-5"));
    moveFocusAway();
    QCOMPARE(m_field->text(), QStringLiteral("0"));
}

void SpinFieldTest::textThatIsNoWholeNumberReadsAsMinimum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // The range in this test is 1 to 8400 and the field starts at 3, so a 1 shows that the minimum
    // is read and not the earlier value. "+7" and "007" count as whole numbers, and 9999 is cut to
    // 8400.
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("sign only") << QStringLiteral("-") << 1;
    QTest::newRow("decimal") << QStringLiteral("2,5") << 1;
    QTest::newRow("plus sign") << QStringLiteral("+7") << 7;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
    QTest::newRow("above range") << QStringLiteral("9999") << 8400;
}

void SpinFieldTest::textThatIsNoWholeNumberReadsAsMinimum()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    kolvanto::ui::SpinField pause(1, 8400, 1, 3, QLatin1Char(','));
    pause.setText(text);
    QCOMPARE(pause.value(), value);
}

// An empty text reads as the minimum, 0 here, but losing the focus does not write that 0 into the
// field.
void SpinFieldTest::emptiedFieldStaysEmptyOnLosingFocus()
{
    m_field->selectAll();
    QTest::keyClick(m_field, Qt::Key_Backspace);
    moveFocusAway();
    QCOMPARE(m_field->text(), QString());
    QCOMPARE(m_field->value(), 0);
}

void SpinFieldTest::typingRefusesOtherCharactersAndEnter()
{
    QSignalSpy refused(m_field, &kolvanto::ui::SpinField::refused);
    typeInto(QStringLiteral("1a2,+-x"));
    QCOMPARE(m_field->text(), QStringLiteral("12,+-"));
    // The a and the x were refused; digits, comma and signs pass even where they make no number.
    QCOMPARE(refused.count(), 2);
    QTest::keyClick(m_field, Qt::Key_Return);
    QTest::keyClick(m_field, Qt::Key_Enter);
    QCOMPARE(refused.count(), 4);
    QTest::keyClick(m_field, '.'); // not the decimal separator here
    QCOMPARE(refused.count(), 5);
    // Backspace takes the last "-" away, and neither it nor the cursor key counts as refused.
    QTest::keyClick(m_field, Qt::Key_Backspace);
    QTest::keyClick(m_field, Qt::Key_Left);
    QCOMPARE(refused.count(), 5);
    QCOMPARE(m_field->text(), QStringLiteral("12,+"));
}

QTEST_MAIN(SpinFieldTest)
#include "tst_SpinField.moc"
