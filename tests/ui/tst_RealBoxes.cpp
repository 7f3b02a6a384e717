#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/QtDialogSeam.h"

using kolvanto::ui::BoxButton;
using kolvanto::ui::BoxKind;
using kolvanto::ui::BoxRequest;
using kolvanto::ui::QtDialogSeam;

namespace {

// What a real box showed while it was open.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttonsLeftToRight;
    QString focused;
    QString defaultButton;
};

Seen look(QMessageBox& box)
{
    Seen seen;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    QList<QAbstractButton*> buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    for (QAbstractButton* button : buttons)
        seen.buttonsLeftToRight << button->text();
    if (auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        seen.focused = focused->text();
    if (box.defaultButton())
        seen.defaultButton = box.defaultButton()->text();
    return seen;
}

// Shows the box through the real seam; once it is the active window, looks at it and answers
// with the given action. A box still open after five seconds is closed so that the test ends.
std::optional<kolvanto::ui::BoxButton> showAndAnswer(const kolvanto::ui::BoxRequest& request, Seen& seen,
                                                     const std::function<void(QMessageBox&)>& answer)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || QApplication::activeWindow() != box || !box->isVisible())
            return;
        poll.stop();
        seen = look(*box);
        answer(*box);
    });
    poll.start();
    QTimer::singleShot(5000, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    kolvanto::ui::QtDialogSeam seam;
    return seam.message(request);
}

void press(QMessageBox& box, Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, key);
}

kolvanto::ui::BoxRequest abortIgnoreBox()
{
    kolvanto::ui::BoxRequest box;
    box.kind = kolvanto::ui::BoxKind::Error;
    box.title = QStringLiteral("Fehler");
    box.text = QStringLiteral("Keinen GGA Datensatz an Position 17 erkannt\r$GPGSV,3,1,12*7A");
    box.buttons = {kolvanto::ui::BoxButton::Abort, kolvanto::ui::BoxButton::Ignore};
    box.focus = kolvanto::ui::BoxButton::Abort;
    return box;
}

kolvanto::ui::BoxRequest confirmationBox()
{
    kolvanto::ui::BoxRequest box;
    box.kind = kolvanto::ui::BoxKind::Confirmation;
    box.title = QStringLiteral("Best\u00E4tigung");
    box.text = QStringLiteral("Das Ausgabeformat der Routendaten wurde ge\u00E4ndert\r      "
                              "Routendaten neu berechnen oder Abbrechen ?");
    box.buttons = {kolvanto::ui::BoxButton::Ok, kolvanto::ui::BoxButton::Cancel};
    box.focus = kolvanto::ui::BoxButton::Ok;
    box.defaultButton = kolvanto::ui::BoxButton::Ok;
    box.escape = kolvanto::ui::BoxButton::Cancel;
    return box;
}

} // namespace

// Real message boxes of each kind: title, text, icon, buttons and their order, the focus, and
// which keys answer what.
class RealBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void abortIgnoreBoxHasFocusOnAbortAndNoDefault();
    void abortIgnoreBoxIgnoresEscape();
    void oneButtonAbortBoxAnswersEscape();
    void confirmationAnswersEnterWithOk();
    void confirmationAnswersEscapeAndCloseWithCancel();
    void applicationErrorBox();
};

void RealBoxesTest::abortIgnoreBoxHasFocusOnAbortAndNoDefault()
{
    Seen seen;
    const auto answer = showAndAnswer(abortIgnoreBox(), seen, [](QMessageBox& box) { press(box, Qt::Key_Return); });
    QCOMPARE(seen.title, QStringLiteral("Fehler"));
    QCOMPARE(seen.text, QStringLiteral("Keinen GGA Datensatz an Position 17 erkannt\n$GPGSV,3,1,12*7A"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttonsLeftToRight, (QStringList{QStringLiteral("&Abbrechen"), QStringLiteral("&Ignorieren")}));
    QCOMPARE(seen.focused, QStringLiteral("&Abbrechen"));
    QCOMPARE(seen.defaultButton, QString());
    QCOMPARE(answer, kolvanto::ui::BoxButton::Abort);
}

void RealBoxesTest::abortIgnoreBoxIgnoresEscape()
{
    Seen seen;
    const auto answer = showAndAnswer(abortIgnoreBox(), seen, [](QMessageBox& box) {
        press(box, Qt::Key_Escape);
        if (box.isVisible()) {
            press(box, Qt::Key_Tab);
            press(box, Qt::Key_Space);
        }
    });
    QCOMPARE(answer, kolvanto::ui::BoxButton::Ignore);
}

void RealBoxesTest::oneButtonAbortBoxAnswersEscape()
{
    kolvanto::ui::BoxRequest request;
    request.kind = kolvanto::ui::BoxKind::Error;
    request.title = QStringLiteral("Fehler");
    request.text = QStringLiteral("Keinen g\u00FCltigen VTG Datensatz in der Datei gefunden");
    request.buttons = {kolvanto::ui::BoxButton::Abort};
    request.focus = kolvanto::ui::BoxButton::Abort;
    request.escape = kolvanto::ui::BoxButton::Abort;
    Seen seen;
    const auto answer = showAndAnswer(request, seen, [](QMessageBox& box) { press(box, Qt::Key_Escape); });
    QCOMPARE(seen.buttonsLeftToRight, QStringList{QStringLiteral("&Abbrechen")});
    QCOMPARE(seen.text, request.text);
    QCOMPARE(answer, kolvanto::ui::BoxButton::Abort);
}

void RealBoxesTest::confirmationAnswersEnterWithOk()
{
    Seen seen;
    const auto answer = showAndAnswer(confirmationBox(), seen, [](QMessageBox& box) { press(box, Qt::Key_Enter); });
    QCOMPARE(seen.title, QStringLiteral("Best\u00E4tigung"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.text, QStringLiteral("Das Ausgabeformat der Routendaten wurde ge\u00E4ndert\n      "
                                       "Routendaten neu berechnen oder Abbrechen ?"));
    QCOMPARE(seen.buttonsLeftToRight, (QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")}));
    QCOMPARE(seen.focused, QStringLiteral("OK"));
    QCOMPARE(seen.defaultButton, QStringLiteral("OK"));
    QCOMPARE(answer, kolvanto::ui::BoxButton::Ok);
}

void RealBoxesTest::confirmationAnswersEscapeAndCloseWithCancel()
{
    Seen seen;
    QCOMPARE(showAndAnswer(confirmationBox(), seen, [](QMessageBox& box) { press(box, Qt::Key_Escape); }),
             kolvanto::ui::BoxButton::Cancel);
    QCOMPARE(showAndAnswer(confirmationBox(), seen, [](QMessageBox& box) { box.close(); }),
             kolvanto::ui::BoxButton::Cancel);
}

void RealBoxesTest::applicationErrorBox()
{
    Seen seen;
    const auto answer = showAndAnswer(kolvanto::ui::applicationErrorBox(QStringLiteral("Stream-Write-Fehler")), seen,
                                      [](QMessageBox& box) { press(box, Qt::Key_Return); });
    QCOMPARE(seen.title, QStringLiteral("Kolvanto"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.text, QStringLiteral("Stream-Write-Fehler."));
    QCOMPARE(seen.buttonsLeftToRight, QStringList{QStringLiteral("OK")});
    QCOMPARE(seen.focused, QStringLiteral("OK"));
    QCOMPARE(answer, kolvanto::ui::BoxButton::Ok);

    // The dot rule: none after ".", or after a character of lower code.
    QCOMPARE(kolvanto::ui::applicationErrorText(QStringLiteral("'x' ist kein g\u00FCltiger Integerwert")),
             QStringLiteral("'x' ist kein g\u00FCltiger Integerwert."));
    QCOMPARE(kolvanto::ui::applicationErrorText(QStringLiteral("Fertig.")), QStringLiteral("Fertig."));
    QCOMPARE(kolvanto::ui::applicationErrorText(QStringLiteral("Pfad C:\\a-")), QStringLiteral("Pfad C:\\a-"));
    QCOMPARE(kolvanto::ui::applicationErrorText(QStringLiteral("Wert '")), QStringLiteral("Wert '"));
    QCOMPARE(kolvanto::ui::applicationErrorText(QStringLiteral("Wert /")), QStringLiteral("Wert /."));
    QCOMPARE(kolvanto::ui::applicationErrorText(QString()), QString());
}

QTEST_MAIN(RealBoxesTest)
#include "tst_RealBoxes.moc"
