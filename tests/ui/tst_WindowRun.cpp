/*
 * Runs the route generation through the real window with scripted message boxes and checks what a
 * user would see of it. A test writes the settings, opens the window, fills in the log and starts
 * the run by the "Route" action or directly at the runner. Boxes get their replies from the
 * boxAnswers list, which must be filled before the run, and are recorded in boxes for the checks
 * afterwards. The later tests use a log of thousands of lines, so that the progress display,
 * cancelling and scrolling have something to work on.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "support/NmeaLines.h"
#include "support/WindowFixture.h"
#include "ui/main/RunProgress.h"
#include "ui/widgets/SpinField.h"

using kolvanto::test::joinedLines;
using kolvanto::test::sentence;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::ui::BoxButton;
using kolvanto::ui::BoxKind;
using kolvanto::ui::BoxRequest;

namespace {

const QString kTooShort =
    QStringLiteral("Es m\u00FCssen mindestens 2 NMEA Log Datens\u00E4tze zur Auswertung vorhanden sein!");
const QString kNoGga = QStringLiteral("Keinen g\u00FCltigen GGA Datensatz in der Datei gefunden");

// A valid sentence of another type than GGA. Placed first in a log, it makes the reader complain
// at position 0.
const QString kGsv = sentence(QStringLiteral("GPGSV,3,1,12,05,04,187,,08,11,078,29,09,43,270,37,12,03,212,"));

} // namespace

// The generation run as the window drives it: the listing and caption it shows, its boxes and
// their answers, and the error box of a malformed number.
class WindowRunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workedExampleInEachFormat_data();
    void workedExampleInEachFormat();
    void secondRunStartsFromEmptyListing();
    void tooShortLogLeavesListingAndCaption();
    void logWithoutUsableFixEmptiesListing();
    void abortInReaderBoxEndsRunBeforeRunBox();
    void ignoreGoesOnToRunBox();
    void listingIsShownBeforeEveryBox();
    void malformedNumberShowsErrorBoxAndKeepsLines();
    void ruleControlsAreReadAtRunStart();
    void allFixesModeRunsFromItsBox();
    void todaysReceiverLogOffersTheGnssReading_data();
    void todaysReceiverLogOffersTheGnssReading();
    void longRunShowsItsProgress();
    void finishedRunShowsListingFromTop();
    void longRunIsCancelledByEscOrTheButton_data();
    void longRunIsCancelledByEscOrTheButton();

private:
    // A long all-fixes log, the display of progress set to show at once.
    kolvanto::ui::RunProgress& openLongLog();
    // The reference stays valid until cleanup() or the next opening of the window.
    kolvanto::ui::MainWindow& openWith(const QByteArray& ini, const QStringList& log);

    // Made anew for each test and each data row, so settings, log and recorded boxes do not carry
    // over.
    std::unique_ptr<WindowFixture> m_window;
};

void WindowRunTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void WindowRunTest::cleanup()
{
    m_window.reset();
}

// The settings file is written before the window opens, as the window takes its start values from
// it. The text in ini has to begin with a section header of its own, otherwise its keys would fall
// into [Pref]. An empty ini leaves just the HKor line.
kolvanto::ui::MainWindow& WindowRunTest::openWith(const QByteArray& ini, const QStringList& log)
{
    m_window->writeIni("[Pref]\r\nHKor=0\r\n" + ini);
    kolvanto::ui::MainWindow& form = m_window->open();
    m_window->setLog(joinedLines(log));
    return form;
}

// One row for each value of Sys, with the same two fixes in each. Degrees come from the NMEA form
// by dividing the minutes by 60: 4807.0380 is 48 + 7.0380 / 60 = 48.11730, and 01131.0000 is 11 +
// 31 / 60 = 11.51667. The CSV caption says 3 for two points because the heading line is counted
// too.
void WindowRunTest::workedExampleInEachFormat_data()
{
    QTest::addColumn<QByteArray>("sys");
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QString>("caption");
    QTest::newRow("MN|4.2") << QByteArray("1")
                            << QStringList{"1T:123519|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
                                           "2-T:124019 D:3687 M3687K:048,9|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"}
                            << "MN|4.2 Routenpunkte := 2";
    QTest::newRow("AutoRoute") << QByteArray("2")
                               << QStringList{"1 | Start-Time: 12:35:19;Speed: 010,2; H\u00F6he :545;48,11730;11,51667",
                                              "2 | Time: 12:40:19;Speed: 048,9; H\u00F6he :552;48,13539;11,55833"}
                               << "AutoRoute Routenpunkte := 2";
    QTest::newRow("CSV")
        << QByteArray("3")
        << QStringList{"Zeit;NB NMEA org;\u00D6L NMEA org;NB Dez.Grad;\u00D6L Dez.Grad;NB Gr.Min.Sek;\u00D6L "
                       "Gr.Min.Sek;"
                       "Speed;H\u00F6he;Kurs;Distanz;Sat Ok;Sat Anzahl;HDOP",
                       "12:35:19;4807,0380;01131,0000;48,11730;11,51667;48\u00B007\u00B42,28\";011\u00B031\u00B40,00\";"
                       "010,2;545;054,7;0;1;08;0,9",
                       "12:40:19;4808,1234;01133,5000;48,13539;11,55833;48\u00B008\u00B47,40\";011\u00B033\u00B430,"
                       "00\";"
                       "048,9;552;091,3;3687;1;07;1,1"}
        << "CSV Datei Routenpunkte := 3";
}

void WindowRunTest::workedExampleInEachFormat()
{
    QFETCH(QByteArray, sys);
    QFETCH(QStringList, listing);
    QFETCH(QString, caption);
    openWith("[Navi]\r\nSys=" + sys + "\r\n[Options]\r\nShowInfo=1\r\n", workedExample());
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->listing()->toPlainText(), joinedLines(listing));
    QCOMPARE(m_window->naviCaption(), caption);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    // A finished run hands the focus to the listing with the caret at its start and nothing
    // selected, and saving becomes possible.
    QVERIFY(m_window->listing()->hasFocus());
    QCOMPARE(m_window->listing()->caret(), kolvanto::ui::MemoPosition{});
    QVERIFY(!m_window->listing()->hasSelection());
    QVERIFY(m_window->action("SaveNavi")->isEnabled());
}

// Running twice on the same log must give the same text; a listing that was not emptied first
// would hold every point twice.
void WindowRunTest::secondRunStartsFromEmptyListing()
{
    openWith({}, workedExample());
    QVERIFY(m_window->trigger("Route"));
    const QString first = m_window->listing()->toPlainText();
    QVERIFY(first.startsWith(QStringLiteral("-|-|")));
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->listing()->toPlainText(), first);
}

// The number of lines is checked before anything is cleared, so with a log of one line the old
// listing and caption survive the error box. The texts "alt" and "vorher" are put there to tell
// untouched contents from rewritten ones.
void WindowRunTest::tooShortLogLeavesListingAndCaption()
{
    kolvanto::ui::MainWindow& form = openWith({}, {workedExample().constFirst()});
    m_window->listing()->setPlainText(QStringLiteral("alt\n"));
    m_window->get<QLabel>("NaviPanel")->setText(QStringLiteral("vorher"));
    QVERIFY(!m_window->action("Route")->isEnabled());
    form.routeRunner().generateRoute(); // as the format switch starts it, whatever the action's state
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Error);
    QCOMPARE(box.text, kTooShort);
    QCOMPARE(box.buttons, QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Abort});
    QCOMPARE(box.placement, kolvanto::ui::BoxPlacement::ScreenCentre);
    QCOMPARE(m_window->listing()->toPlainText(), QStringLiteral("alt\n"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("vorher"));
}

// Four lines are enough to pass the length check, but none of them is a GGA sentence. Unlike the
// run refused for its length, this one has already begun: the old listing is gone, the caption
// counts 0 and there is nothing to save.
void WindowRunTest::logWithoutUsableFixEmptiesListing()
{
    const QStringList log{kGsv, workedExample()[1], kGsv, workedExample()[3]};
    kolvanto::ui::MainWindow& form = openWith("[Navi]\r\nSys=2\r\n", log);
    m_window->listing()->setPlainText(QStringLiteral("alt\n"));
    form.routeRunner().generateRoute();
    QCOMPARE(m_window->dialogs->boxTexts(), QStringList{kNoGga});
    QCOMPARE(m_window->listing()->toPlainText(), QString());
    QCOMPARE(m_window->naviCaption(), QStringLiteral("AutoRoute Routenpunkte := 0"));
    QVERIFY(!m_window->action("SaveNavi")->isEnabled());
}

// With ShowError=1 the reader reports a line it cannot use, with its position counted from 0.
// Abort there ends the whole run, so the second box, which ignoreGoesOnToRunBox() meets for the
// same line, does not come. The caption is still written, with 0 points.
void WindowRunTest::abortInReaderBoxEndsRunBeforeRunBox()
{
    openWith("[Debug]\r\nShowError=1\r\n", QStringList{kGsv} + workedExample());
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Abort};
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QCOMPARE(box.text, QStringLiteral("Keinen GGA Datensatz an Position 0 erkannt\r") + kGsv);
    QCOMPARE(box.buttons,
             (QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Abort, kolvanto::ui::BoxButton::Ignore}));
    QCOMPARE(box.focus, kolvanto::ui::BoxButton::Abort);
    // Abort has the focus, yet no button is marked as the default one.
    QVERIFY(!box.defaultButton);
    QCOMPARE(box.placement, kolvanto::ui::BoxPlacement::ScreenCentre);
    QCOMPARE(m_window->listing()->toPlainText(), QString());
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 0"));
}

// One unusable first line brings two boxes: the reader's own, and after Ignore that of the run,
// which found no first fix there. The answers are used up in this order, so the Abort belongs to
// the second box.
void WindowRunTest::ignoreGoesOnToRunBox()
{
    openWith("[Debug]\r\nShowError=1\r\n", QStringList{kGsv} + workedExample());
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Ignore, kolvanto::ui::BoxButton::Abort};
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->dialogs->boxTexts(),
             (QStringList{QStringLiteral("Keinen GGA Datensatz an Position 0 erkannt\r") + kGsv,
                          QStringLiteral("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position 0 erkannt\r") +
                              kGsv}));
    QCOMPARE(m_window->dialogs->boxes[1].buttons,
             (QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Abort, kolvanto::ui::BoxButton::Ignore}));
    QCOMPARE(m_window->listing()->toPlainText(), QString());
}

// The listing has to be up to date whenever a box stops the run, since the user decides by what is
// shown. The hook runs while a box is open and copies listing and caption at that moment; looking
// after the run could not tell when the text appeared.
void WindowRunTest::listingIsShownBeforeEveryBox()
{
    openWith("[Debug]\r\nShowError=1\r\n", workedExample());
    QStringList listingWhileOpen;
    QStringList captionWhileOpen;
    // The hook keeps references to the two local lists, so no box may open once this function has
    // returned.
    m_window->dialogs->whileBoxOpen = [&](const kolvanto::ui::BoxRequest&) {
        listingWhileOpen << m_window->listing()->toPlainText();
        captionWhileOpen << m_window->naviCaption();
    };
    // The scan takes up again at the start pair's VTG line, which the GGA reader refuses.
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Abort};
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->dialogs->boxTexts(),
             QStringList{QStringLiteral("Keinen GGA Datensatz an Position 1 erkannt\r") + workedExample()[1]});
    const QString startPoint = QStringLiteral("-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|\n");
    QCOMPARE(listingWhileOpen, QStringList{startPoint});
    // The caption lags behind the listing: it still counts 0 while the start point is already
    // shown.
    QCOMPARE(captionWhileOpen, QStringList{QStringLiteral("MN|4.2 Routenpunkte := 0")});
    QCOMPARE(m_window->listing()->toPlainText(), startPoint);

    // Ignoring every box, the listing grows between them and ends complete.
    listingWhileOpen.clear();
    // Old answers and records go first, so that the second run is judged by itself. It starts from
    // an emptied listing again, hence the first box shows the start point once and not twice.
    m_window->dialogs->boxes.clear();
    m_window->dialogs->boxAnswers.clear();
    m_window->dialogs->whileBoxOpen = [&](const kolvanto::ui::BoxRequest&) {
        listingWhileOpen << m_window->listing()->toPlainText();
    };
    // How many boxes come is not checked, so ten answers are queued to have enough.
    for (int i = 0; i < 10; ++i)
        m_window->dialogs->boxAnswers << kolvanto::ui::BoxButton::Ignore;
    QVERIFY(m_window->trigger("Route"));
    // Has to stand before constFirst(), which must not be called on an empty list.
    QVERIFY(!listingWhileOpen.isEmpty());
    QCOMPARE(listingWhileOpen.constFirst(), startPoint);
    QCOMPARE(m_window->listing()->toPlainText(),
             startPoint + QStringLiteral("-|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|\n"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
}

// A number that cannot be read ends the run with the application's error box, not with one of the
// run's own boxes that offer Abort. The points written before the bad line stay in the listing.
void WindowRunTest::malformedNumberShowsErrorBoxAndKeepsLines()
{
    // The message names '5x2' and not '5x2.8': the altitude's part before the decimal point is
    // read as a whole number.
    const QString badAltitude =
        sentence(QStringLiteral("GPGGA,124019,4808.1234,N,01133.5000,E,1,07,1.1,5x2.8,M,46.9,M,,"));
    openWith({}, QStringList{workedExample()[0], workedExample()[1], badAltitude, workedExample()[3]});
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Kolvanto"));
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Error);
    QCOMPARE(box.text, QStringLiteral("'5x2' ist kein g\u00FCltiger Integerwert."));
    // The application's error box stays over the window.
    QCOMPARE(box.placement, kolvanto::ui::BoxPlacement::OverWindow);
    QCOMPARE(box.buttons, QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Ok});
    QCOMPARE(m_window->listing()->toPlainText(), QStringLiteral("-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|\n"));
    // The window goes on working: the next run after mending the line gives the whole route.
    m_window->setLog(joinedLines(workedExample()));
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
}

void WindowRunTest::ruleControlsAreReadAtRunStart()
{
    // A distance step above the 3687 m of the second pair leaves only the start point.
    openWith("[Setup]\r\nDiM=4000\r\n", workedExample());
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 1"));
    // Just the control is changed, not the settings file or the log. As 3687 m is more than 3000
    // m, the second point now appears, which shows that the run reads the control afresh each
    // time.
    m_window->get<kolvanto::ui::SpinField>("MeterSpin")->setValue(3000);
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
}

// With AGC=1 the first line starts with the clock time and the position as the log has it,
// 4807.0380, where the run by distance writes 1T:123519. The degrees at the line's end are the
// same in both.
void WindowRunTest::allFixesModeRunsFromItsBox()
{
    openWith("[Options]\r\nShowInfo=1\r\n[Setup]\r\nAGC=1\r\n", workedExample());
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(
        m_window->listing()->toPlainText().section(u'\n', 0, 0),
        QStringLiteral("1-T:12:35:19 N:4807.0380 O:01131.0000 K:010,2|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
}

// A log of a multi-constellation receiver ($GN) gives no route in the classic reading; the window
// says so, then offers the GNSS reading. Ja switches it on (and keeps it in the settings file)
// and runs again; Nein leaves everything as it is.
void WindowRunTest::todaysReceiverLogOffersTheGnssReading_data()
{
    // The row's answer goes to the second box, the question; the first box is answered alike in
    // both rows.
    QTest::addColumn<kolvanto::ui::BoxButton>("answer");
    QTest::newRow("Ja") << kolvanto::ui::BoxButton::Yes;
    QTest::newRow("Nein") << kolvanto::ui::BoxButton::No;
}

void WindowRunTest::todaysReceiverLogOffersTheGnssReading()
{
    using kolvanto::ui::BoxButton;
    QFETCH(BoxButton, answer);
    const QStringList log{QStringLiteral("$GNGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*59"),
                          QStringLiteral("$GNVTG,054.7,T,034.4,M,005.5,N,010.2,K*56"),
                          QStringLiteral("$GNGGA,124019,4808.1234,N,01133.5000,E,1,07,1.1,552.8,M,46.9,M,,*50"),
                          QStringLiteral("$GNVTG,091.3,T,088.1,M,026.4,N,048.9,K*5F")};
    kolvanto::ui::MainWindow& form = openWith({}, log);
    QAction* gnss = m_window->action("GnssData");
    QVERIFY(gnss->isCheckable() && !gnss->isChecked());
    // The first box says that no GGA sentence was found and is closed with Abort; only then comes
    // the question. After Ja the run is repeated and must bring no third box, which the count of 2
    // below makes sure of.
    m_window->dialogs->boxAnswers = {BoxButton::Abort, answer};
    QVERIFY(m_window->trigger("Route"));

    QCOMPARE(m_window->dialogs->boxes.size(), 2);
    QCOMPARE(m_window->dialogs->boxes[0].text, kNoGga);
    const kolvanto::ui::BoxRequest& question = m_window->dialogs->boxes[1];
    QCOMPARE(question.kind, kolvanto::ui::BoxKind::Confirmation);
    QCOMPARE(question.title, QStringLiteral("Best\u00E4tigung"));
    QCOMPARE(question.text, QStringLiteral("Dieses Log stammt von einem GNSS-Empf\u00E4nger von heute.\r"
                                           "GNSS-Lesart einschalten und die Routendaten neu erzeugen?"));
    QCOMPARE(question.buttons, (QList<BoxButton>{BoxButton::Yes, BoxButton::No}));
    QCOMPARE(question.focus, BoxButton::Yes);

    const bool yes = answer == BoxButton::Yes;
    QCOMPARE(gnss->isChecked(), yes);
    QCOMPARE(form.runOptions().gnssReading, yes);
    // After Nein the 0 of the first run stays; after Ja the repeated run has replaced it with 2.
    QCOMPARE(m_window->naviCaption(),
             yes ? QStringLiteral("MN|4.2 Routenpunkte := 2") : QStringLiteral("MN|4.2 Routenpunkte := 0"));
    // The file is looked at after closing, so the check does not depend on when during the session
    // the window writes its settings.
    form.close();
    QCOMPARE(m_window->iniValue("Pref", "GNSS"), std::optional<QByteArray>(yes ? "1" : "0"));
}

// The example has four lines, so 8000 copies make 32,000. Asking every 4096 lines gives the run
// about seven chances to move the bar or to notice a cancel; a much shorter log would leave the
// progress tests with nothing to see. The returned object belongs to the window and goes with it
// in cleanup().
kolvanto::ui::RunProgress& WindowRunTest::openLongLog()
{
    QStringList log;
    for (int i = 0; i < 8000; ++i) // some 30,000 lines: the run asks every 4096 lines
        log += workedExample();
    kolvanto::ui::MainWindow& form = openWith("[Setup]\r\nAGC=1\r\n", log);
    auto* progress = form.findChild<kolvanto::ui::RunProgress*>();
    progress->setDelay(0);
    return *progress;
}

// A finished run leaves the caret at the listing's start and the listing scrolled to its top, wherever
// the user had scrolled and selected in the listing before.
void WindowRunTest::finishedRunShowsListingFromTop()
{
    openLongLog();
    QVERIFY(m_window->trigger("Route"));
    kolvanto::ui::MemoEdit* listing = m_window->listing();
    listing->setSelection({100, 0}, kolvanto::test::endOf(*listing));
    listing->ensureCaretVisible();
    QVERIFY(listing->firstVisibleLine() > 100);
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(listing->caret(), kolvanto::ui::MemoPosition{});
    QVERIFY(!listing->hasSelection());
    QCOMPARE(listing->firstVisibleLine(), 0);
    // The top line being visible is not enough: the caret itself must lie inside the view,
    // sideways as well.
    QVERIFY(listing->viewport()->rect().contains(listing->caretRect()));
}

// A run longer than the delay shows a progress bar and a cancel button in the status bar, moves
// the bar as it goes and takes both away at its end; the listing is the same as without them.
void WindowRunTest::longRunShowsItsProgress()
{
    kolvanto::ui::RunProgress& progress = openLongLog();
    auto* bar = m_window->get<QProgressBar>("RunProgress");
    auto* button = m_window->get<QPushButton>("RunCancel");
    QList<int> values;
    bool visibleWhileRunning = false;
    // QProgressBar sends valueChanged only when the value differs from the last one, so the list
    // holds real moves. The flag is set anew at each move and in the end tells whether bar and
    // button were shown at the last one.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        values.append(value);
        visibleWhileRunning = !bar->isHidden() && !button->isHidden();
    });
    QVERIFY(m_window->trigger("Route"));
    QVERIFY(values.size() > 2);
    // The bar must never go back, and it has to come past the middle. Its maximum is not asked
    // for, as the last step may fall short of the log's end.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(values.constLast() > bar->maximum() / 2);
    QVERIFY(visibleWhileRunning);
    QVERIFY(bar->isHidden() && button->isHidden() && !progress.isShown());
    const QString withProgress = m_window->listing()->toPlainText();

    // With a delay this long the display stays away, and the same log must give the same listing.
    progress.setDelay(1000 * 1000); // never shown
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->listing()->toPlainText(), withProgress);
    QCOMPARE(m_window->dialogs->boxes.size(), 0);
}

// Cancelled part way, the run ends as an Abort in a box ends it: the listing keeps the points
// written so far, without a box; the next run goes to the end.
void WindowRunTest::longRunIsCancelledByEscOrTheButton_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("Esc") << false;
    QTest::newRow("Abbrechen") << true;
}

void WindowRunTest::longRunIsCancelledByEscOrTheButton()
{
    QFETCH(bool, button);
    openLongLog();
    // A full run first, for the line count that the cancelled run is measured against. The bar is
    // connected only afterwards, so this run is left alone.
    QVERIFY(m_window->trigger("Route"));
    const int fullLines = m_window->listing()->lineCount();

    auto* bar = m_window->get<QProgressBar>("RunProgress");
    bool cancelled = false;
    // The cancel is sent from inside the bar's signal, thus in the middle of the run; trigger()
    // returns only when the run is over, too late to cancel it. Waiting for a third of the bar
    // leaves points already written and a good part of the log still to do.
    const QMetaObject::Connection connection = connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        if (cancelled || value < bar->maximum() / 3)
            return;
        // Set before the click or key is sent: if handling it moves the bar again, this function
        // is entered a second time and must not cancel twice.
        cancelled = true;
        if (button)
            QTest::mouseClick(m_window->get<QPushButton>("RunCancel"), Qt::LeftButton);
        else
            QTest::keyClick(m_window->listing(), Qt::Key_Escape);
    });
    QVERIFY(m_window->trigger("Route"));
    // The function refers to local variables and has done its work, so it is taken off before the
    // next run.
    disconnect(connection);
    QVERIFY(cancelled);
    const int cancelledLines = m_window->listing()->lineCount();
    // More than one line shows that the points written so far were kept; fewer than the full count
    // shows that the run really stopped early.
    QVERIFY(cancelledLines > 1);
    QVERIFY(cancelledLines < fullLines);
    QCOMPARE(m_window->dialogs->boxes.size(), 0);
    QVERIFY(bar->isHidden());

    // A cancel holds for its own run only; the next one must reach the full line count again.
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->listing()->lineCount(), fullLines);
}

QTEST_MAIN(WindowRunTest)
#include "tst_WindowRun.moc"
