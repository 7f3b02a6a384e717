/*
 * Opens real message boxes and file dialogs through QtDialogSeam and compares what they show and
 * what they return. A seam call blocks until its dialog closes, so each test first arms a timer or
 * callback that finds the open dialog, records it and answers it. For message boxes the record is
 * a Seen, filled just before the answer is given, because focus and position are gone once the box
 * closes. Small builder functions supply the requests, and the checks run after the seam has
 * returned.
 */
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "support/ModalWindow.h"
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
    QRect frame;
};

// Needs a box that is visible and active: button positions, the focus widget and the window frame
// mean nothing before that.
Seen look(QMessageBox& box)
{
    Seen seen;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    QList<QAbstractButton*> buttons = box.buttons();
    // The order of box.buttons() need not be the order on screen, which the platform's layout
    // decides. Sorting by global x gives the visible order: buttons at x 300 and 200 come out as
    // 200, 300.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    for (QAbstractButton* button : buttons)
        seen.buttonsLeftToRight << button->text();
    // The focus widget belongs to the whole application. The cast gives null when nothing or
    // something other than a button has the focus, and the field then stays empty.
    if (auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        seen.focused = focused->text();
    // Stays empty when the box has no default button, which is what the rows with QString() in
    // that column expect.
    if (box.defaultButton())
        seen.defaultButton = box.defaultButton()->text();
    // The frame includes the title bar and borders, as the centring tests measure the whole
    // window.
    seen.frame = box.frameGeometry();
    return seen;
}

// Shows the box through the real seam; once it is the active window, looks at it and answers
// with the given action. A box still open after five seconds is closed so that the test ends.
std::optional<kolvanto::ui::BoxButton> showAndAnswer(const kolvanto::ui::BoxRequest& request, Seen& seen,
                                                     const std::function<void(QMessageBox&)>& answer)
{
    QTimer poll;
    poll.setInterval(10);
    // The lambda refers to locals of this function. That holds because the timer is a local too
    // and ends with them.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Being shown is not enough: until the box is the active window it has no focus widget to
        // record, and keys could go elsewhere. Each timeout simply tries again 10 ms later.
        if (!box || QApplication::activeWindow() != box || !box->isVisible())
            return;
        // Stopped before the answer, so that no later timeout can take a second snapshot or answer
        // twice.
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

// Sends the key where a real key press would go, to the widget with the focus, and to the box
// itself if none has it.
void press(QMessageBox& box, Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, key);
}

// The reading-error box of a run, as the window asks for it.
kolvanto::ui::BoxRequest abortIgnoreBox()
{
    // Neither escape nor defaultButton is set. The rows built on this box rely on that: Esc has to
    // leave it open and no default button may be reported.
    kolvanto::ui::BoxRequest box;
    box.kind = kolvanto::ui::BoxKind::Error;
    box.title = QStringLiteral("Fehler");
    // The request parts its lines with \r, while the table expects the open box to hold \n in the
    // same place.
    box.text = QStringLiteral("Keinen GGA Datensatz an Position 17 erkannt\r$GPGSV,3,1,12*7A");
    box.buttons = {kolvanto::ui::BoxButton::Abort, kolvanto::ui::BoxButton::Ignore};
    box.focus = kolvanto::ui::BoxButton::Abort;
    box.placement = kolvanto::ui::BoxPlacement::ScreenCentre;
    return box;
}

// Unlike the box above, this one names its only button as the escape button, so Esc has to answer
// Abort. It still has no default button.
kolvanto::ui::BoxRequest oneButtonAbortBox()
{
    kolvanto::ui::BoxRequest box;
    box.kind = kolvanto::ui::BoxKind::Error;
    box.title = QStringLiteral("Fehler");
    box.text = QStringLiteral("Keinen g\u00FCltigen VTG Datensatz in der Datei gefunden");
    box.buttons = {kolvanto::ui::BoxButton::Abort};
    box.focus = kolvanto::ui::BoxButton::Abort;
    box.escape = kolvanto::ui::BoxButton::Abort;
    box.placement = kolvanto::ui::BoxPlacement::ScreenCentre;
    return box;
}

// Gives focus and default to OK and escape to Cancel. The placement is left at its initial value,
// for which otherBoxesOpenCentredOverTheWindow expects the centre of the window.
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

// How a test answers a box.
enum class Answer { Return, Enter, Escape, EscapeThenTabSpace, Close };

// Runs inside the box's own event loop, called from the polling timer. Once an answer closes the
// box, the blocked seam call can return.
void answerWith(QMessageBox& box, Answer answer)
{
    switch (answer) {
    case Answer::Return:
        press(box, Qt::Key_Return);
        break;
    case Answer::Enter:
        press(box, Qt::Key_Enter);
        break;
    case Answer::Escape:
        press(box, Qt::Key_Escape);
        break;
    case Answer::EscapeThenTabSpace:
        // Esc does nothing in a box without an escape button; Tab and Space then pick the next one.
        press(box, Qt::Key_Escape);
        // If Esc did close the box, the two keys are left out, as they would land in some other
        // widget.
        if (box.isVisible()) {
            press(box, Qt::Key_Tab);
            press(box, Qt::Key_Space);
        }
        break;
    case Answer::Close:
        // Goes through the close event, as the window's close button does, and not through a
        // button of the box.
        box.close();
        break;
    }
}

// A main window off the screen's centre, active, as the boxes' parent.
class OffCentreWindow {
public:
    OffCentreWindow()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // At two thirds of the screen's size and near its corner, the window's centre is far from
        // the screen's. On an available area of 1920 by 1080 it is 1280 by 720 with its centre
        // near (650, 370), against (960, 540) for the screen, so the two placements cannot be
        // mistaken for each other.
        window.setGeometry(screen.left() + 10, screen.top() + 10, screen.width() * 2 / 3, screen.height() * 2 / 3);
        window.show();
        window.activateWindow();
        // Kept as a result for the tests to check, because a QVERIFY here would only leave the
        // constructor and not the test.
        active = QTest::qWaitForWindowActive(&window);
    }
    QMainWindow window;
    bool active = false;
};

} // namespace

// These declarations let the types travel through the QTest tables. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(kolvanto::ui::BoxRequest)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(std::optional<kolvanto::ui::BoxButton>)

// The program's own dialog seam with real message boxes of each kind: title, text, icon, buttons
// and their order, the focus, which keys answer what and where the box opens; and its file dialogs.
class RealBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void boxShowsAndAnswers_data();
    void boxShowsAndAnswers();
    void readingErrorBoxesOpenCentredOnTheScreen_data();
    void readingErrorBoxesOpenCentredOnTheScreen();
    void otherBoxesOpenCentredOverTheWindow();
    void applicationErrorText();
    void openDialogTakesExistingFilesOnly();
};

void RealBoxesTest::boxShowsAndAnswers_data()
{
    using kolvanto::ui::BoxButton;
    // Every row must stream nine values in the order and with the types of these columns. Plain
    // literals such as "Fehler" fit the QString columns because QTest converts them.
    QTest::addColumn<kolvanto::ui::BoxRequest>("request");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<std::optional<BoxButton>>("expected");

    const QString readingError = QStringLiteral("Keinen GGA Datensatz an Position 17 erkannt\n$GPGSV,3,1,12*7A");
    const QStringList abortIgnore{QStringLiteral("&Abbrechen"), QStringLiteral("&Ignorieren")};
    QTest::newRow("reading error: Return on the focused Abort, no default")
        << abortIgnoreBox() << Answer::Return << "Fehler" << readingError << int(QMessageBox::Critical) << abortIgnore
        << "&Abbrechen" << QString() << std::optional(BoxButton::Abort);
    // Tab moves from Abort to Ignore and Space presses it. Getting Ignore back therefore shows
    // that Esc closed nothing.
    QTest::newRow("reading error: Esc does nothing")
        << abortIgnoreBox() << Answer::EscapeThenTabSpace << "Fehler" << readingError << int(QMessageBox::Critical)
        << abortIgnore << "&Abbrechen" << QString() << std::optional(BoxButton::Ignore);
    // The expected text is taken from the request itself, which is possible because it has no \r
    // that would change on the way.
    QTest::newRow("one-button abort box answers Esc")
        << oneButtonAbortBox() << Answer::Escape << "Fehler" << oneButtonAbortBox().text << int(QMessageBox::Critical)
        << QStringList{QStringLiteral("&Abbrechen")} << "&Abbrechen" << QString() << std::optional(BoxButton::Abort);

    const QString confirmation = QStringLiteral("Das Ausgabeformat der Routendaten wurde ge\u00E4ndert\n      "
                                                "Routendaten neu berechnen oder Abbrechen ?");
    // Cancel reads "Abbrechen" without a mnemonic, whereas Abort above reads "&Abbrechen";
    // captions are compared with the ampersand included.
    const QStringList okCancel{QStringLiteral("OK"), QStringLiteral("Abbrechen")};
    for (const auto& [name, answer, expected] :
         {std::tuple{"confirmation: Enter is OK", Answer::Enter, BoxButton::Ok},
          std::tuple{"confirmation: Esc is Cancel", Answer::Escape, BoxButton::Cancel},
          std::tuple{"confirmation: closing is Cancel", Answer::Close, BoxButton::Cancel}}) {
        QTest::newRow(name) << confirmationBox() << answer << "Best\u00E4tigung" << confirmation
                            << int(QMessageBox::Question) << okCancel << "OK"
                            << "OK" << std::optional(expected);
    }
    // The box text has gained a full stop, by the rule that applicationErrorText tests on its own.
    QTest::newRow("application error") << kolvanto::ui::applicationErrorBox(QStringLiteral("Stream-Write-Fehler"))
                                       << Answer::Return << "Kolvanto"
                                       << "Stream-Write-Fehler." << int(QMessageBox::Critical)
                                       << QStringList{QStringLiteral("OK")} << "OK"
                                       << "OK" << std::optional(BoxButton::Ok);
    // Joined from pieces because \0 followed by 5 in one literal would be read as the single octal
    // escape \05.
    const QString withNul =
        QStringLiteral("'5") + QChar(u'\0') + QStringLiteral("5' ist kein g\u00FCltiger Integerwert");
    QTest::newRow("a NUL shows as its control picture, the rest stays")
        << kolvanto::ui::applicationErrorBox(withNul) << Answer::Return << "Kolvanto"
        << "'5\u24005' ist kein g\u00FCltiger Integerwert." << int(QMessageBox::Critical)
        << QStringList{QStringLiteral("OK")} << "OK"
        << "OK" << std::optional(BoxButton::Ok);
}

void RealBoxesTest::boxShowsAndAnswers()
{
    QFETCH(kolvanto::ui::BoxRequest, request);
    QFETCH(Answer, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(QString, focused);
    QFETCH(QString, defaultButton);
    QFETCH(std::optional<kolvanto::ui::BoxButton>, expected);
    // If the box never became active this stays at its initial values, and the comparison of
    // titles fails first.
    Seen seen;
    const auto chosen = showAndAnswer(request, seen, [answer](QMessageBox& box) { answerWith(box, answer); });
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.buttonsLeftToRight, buttons);
    QCOMPARE(seen.focused, focused);
    QCOMPARE(seen.defaultButton, defaultButton);
    QCOMPARE(chosen, expected);
}

void RealBoxesTest::readingErrorBoxesOpenCentredOnTheScreen_data()
{
    QTest::addColumn<kolvanto::ui::BoxRequest>("request");
    QTest::newRow("abort or ignore") << abortIgnoreBox();
    QTest::newRow("abort") << oneButtonAbortBox();
}

// Centred on the screen, frame and all, however far off the main window stands.
void RealBoxesTest::readingErrorBoxesOpenCentredOnTheScreen()
{
    QFETCH(kolvanto::ui::BoxRequest, request);
    OffCentreWindow main;
    QVERIFY(main.active);
    Seen seen;
    // The returned button does not matter here; Return merely closes the box once its frame has
    // been recorded.
    showAndAnswer(request, seen, [](QMessageBox& box) { press(box, Qt::Key_Return); });
    // A box that was never looked at leaves a null rectangle. Checking that first keeps it from
    // showing up as a puzzling offset.
    QVERIFY(seen.frame.isValid());
    const QPoint offset = seen.frame.center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // Four pixels in all, x and y added, leave room for rounding: an offset of (2, -1) counts 3
    // and passes, (3, 2) counts 5 and fails. The message prints both parts.
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void RealBoxesTest::otherBoxesOpenCentredOverTheWindow()
{
    OffCentreWindow main;
    QVERIFY(main.active);
    Seen seen;
    showAndAnswer(confirmationBox(), seen, [](QMessageBox& box) { press(box, Qt::Key_Escape); });
    // Measured against the window's frame, since the recorded box rectangle includes its frame as
    // well.
    const QPoint offset = seen.frame.center() - main.window.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// The dot rule: none after ".", or after a character of lower code.
void RealBoxesTest::applicationErrorText()
{
    using kolvanto::ui::applicationErrorText;
    QCOMPARE(applicationErrorText(QStringLiteral("'x' ist kein g\u00FCltiger Integerwert")),
             QStringLiteral("'x' ist kein g\u00FCltiger Integerwert."));
    QCOMPARE(applicationErrorText(QStringLiteral("Fertig.")), QStringLiteral("Fertig."));
    // The hyphen is 0x2D, just below the full stop at 0x2E, and the apostrophe in the next case is
    // 0x27, so neither gets a dot. The slash at 0x2F is just above it and does.
    QCOMPARE(applicationErrorText(QStringLiteral("Pfad C:\\a-")), QStringLiteral("Pfad C:\\a-"));
    QCOMPARE(applicationErrorText(QStringLiteral("Wert '")), QStringLiteral("Wert '"));
    QCOMPARE(applicationErrorText(QStringLiteral("Wert /")), QStringLiteral("Wert /."));
    // There is no last character to judge, so nothing is added.
    QCOMPARE(applicationErrorText(QString()), QString());
}

// The open dialog accepts only a file that exists: a typed name of none keeps it open. The save
// dialog still takes any name.
void RealBoxesTest::openDialogTakesExistingFilesOnly()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("log.txt"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    kolvanto::ui::FileRequest request;
    request.title = QStringLiteral("NMEA Datei laden");
    request.filter = QStringLiteral("NMEA Daten(*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    request.folder = folder.path();
    kolvanto::ui::QtDialogSeam seam;

    // These start with the opposite of what is expected, so the checks fail if the callback never
    // runs.
    QFileDialog::FileMode openMode = QFileDialog::AnyFile;
    bool stayedOpen = false;
    bool warned = false;
    // Armed before openFileName is called, because that call blocks until the dialog is done.
    kolvanto::test::whenModal([&](QDialog* open) {
        auto* dialog = qobject_cast<QFileDialog*>(open);
        QVERIFY(dialog);
        openMode = dialog->fileMode();
        // A missing file is refused with a warning box; the dialog stays.
        QTimer warningCloser;
        // Accepting a missing name opens the warning inside accept() and waits there. The timer
        // has to be running beforehand, or nothing would dismiss the warning and accept() would
        // not return.
        warningCloser.setInterval(10);
        QObject::connect(&warningCloser, &QTimer::timeout, [&warned] {
            if (auto* warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warned = true;
                warning->reject();
            }
        });
        warningCloser.start();
        dialog->selectFile(folder.filePath(QStringLiteral("fehlt.txt")));
        open->accept();
        warningCloser.stop();
        // Still visible here means that the first accept() was refused.
        stayedOpen = dialog->isVisible();
        // The second attempt names the file created above; it ends the dialog and lets
        // openFileName return.
        dialog->selectFile(existing);
        open->accept();
    });
    QCOMPARE(seam.openFileName(request), std::optional<QString>(existing));
    QCOMPARE(openMode, QFileDialog::ExistingFile);
    QVERIFY(warned);
    QVERIFY(stayedOpen);

    QFileDialog::FileMode saveMode = QFileDialog::ExistingFile;
    kolvanto::test::whenModal([&](QDialog* open) {
        if (auto* dialog = qobject_cast<QFileDialog*>(open))
            saveMode = dialog->fileMode();
        // Cancelling must come back as no value at all, not as an empty name.
        open->reject();
    });
    QCOMPARE(seam.saveFileName(request), std::nullopt);
    QCOMPARE(saveMode, QFileDialog::AnyFile);
}

QTEST_MAIN(RealBoxesTest)
#include "tst_RealBoxes.moc"
