#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <cmath>
#include <limits>

#include "route/RouteRun.h"
#include "route/fitting/Devices.h"
#include "support/NmeaLines.h"
#include "support/WindowFixture.h"
#include "ui/main/RouteRunner.h"
#include "ui/main/RulePanel.h"
#include "ui/map/MapLinks.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapView.h"
#include "ui/map/MapWindow.h"
#include "ui/widgets/SpinField.h"

using kolvanto::core::RuleSettings;
using kolvanto::route::FittingReport;
using kolvanto::route::PointReason;
using kolvanto::route::RoutePoint;
using kolvanto::route::RunResult;
using kolvanto::route::TrackPoint;
using kolvanto::test::joinedLines;
using kolvanto::test::readFile;
using kolvanto::test::sentence;
using kolvanto::test::WindowFixture;
using kolvanto::ui::MapScene;
using kolvanto::ui::MapView;
using kolvanto::ui::MapWindow;
using kolvanto::ui::SpinField;

Q_DECLARE_METATYPE(FittingReport)
Q_DECLARE_METATYPE(RuleSettings)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The fitting controls: every check box and spin field of the sentences below the rules.
const char* const kFittingChecks[] = {"MaxPunkteCheck", "FormCheck",   "TeilPunkteCheck", "TeilTagCheck",
                                      "TeilPauseCheck", "SprungCheck", "HdopCheck",       "SatCheck"};

QString nmeaDegrees(double degrees, int degreeDigits)
{
    const int whole = static_cast<int>(degrees);
    const double minutes = (degrees - whole) * 60.0;
    return QStringLiteral("%1%2")
        .arg(whole, degreeDigits, 10, QLatin1Char('0'))
        .arg(minutes, 7, 'f', 4, QLatin1Char('0'));
}

// A drive north at 36 km/h, a fix every 10 s (GGA on log line 2i, VTG after it), 100 m apart;
// fix kJump lies 600 m east of the road, as a receiver's jump does.
constexpr int kFixes = 30;
constexpr int kJump = 15;
constexpr double kStep = 100.0 / 111120.0;

TrackPoint fixAt(int index)
{
    const double lat = 48.10 + index * kStep;
    const double lon = 11.50 + (index == kJump ? 600.0 / 111120.0 / std::cos(48.1 * M_PI / 180.0) : 0.0);
    return {lat, lon, 2 * index};
}

QStringList driveWithJump()
{
    QStringList lines;
    for (int i = 0; i < kFixes; ++i) {
        const TrackPoint fix = fixAt(i);
        const QString time = QStringLiteral("10%1%2")
                                 .arg(i * 10 / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(i * 10 % 60, 2, 10, QLatin1Char('0'));
        lines << sentence(QStringLiteral("GPGGA,%1,%2,N,%3,E,1,08,0.9,500.0,M,46.9,M,,")
                              .arg(time, nmeaDegrees(fix.latitude, 2), nmeaDegrees(fix.longitude, 3)));
        lines << sentence(QStringLiteral("GPVTG,000.0,T,,M,,N,036.0,K,A"));
    }
    return lines;
}

RoutePoint pointAt(int index, PointReason reason, int listingLine)
{
    const TrackPoint fix = fixAt(index);
    return {fix.latitude, fix.longitude, reason, listingLine, fix.logLine};
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

FittingReport report(int pointCount, int budget, double deviation, int partCount, int leftOut)
{
    FittingReport fitting;
    fitting.active = true;
    fitting.pointCount = pointCount;
    fitting.budget = budget;
    fitting.largestDeviationMetres = deviation;
    fitting.partCount = partCount;
    for (int i = 0; i < leftOut; ++i)
        fitting.leftOutFixes.push_back(fixAt(i));
    return fitting;
}

} // namespace

// The window's side of the route fitting: the sentences of the rule panel and their settings,
// the status bar's account of a run, the map's view of it, and saving a route in parts.
class FittingWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settingsFillTheSentencesAndComeBack();
    void rulesCarryEverySentence();
    void deviceListSetsTheBudget();
    void budgetOfZeroNamesTheFormatLimit_data();
    void budgetOfZeroNamesTheFormatLimit();
    void shapeSentenceRestsWhileEveryFixIsAPoint();
    void sentencesDoNotOverlapAndThePanelScrolls();

    void statusBarTellsTheFitting_data();
    void statusBarTellsTheFitting();
    void newLogTakesTheAccountAway();

    void mapDrawsPartsRingsAndCrosses();
    void mapStatusBarOnlyAfterAFittingRun();
    void legendNamesShapeAndFittingMarksOnlyWhenPresent();

    void savesEachPartIntoAFileOfItsOwn();
    void declinedQuestionWritesNothing();
    void fitPartsComeFromTheRunsFiles();
    void realRunLeavesOutTheJumpAndSavesItsParts();
    void oneFileWithoutParts_data();
    void oneFileWithoutParts();

private:
    SpinField* spin(const char* name) const { return m_window->get<SpinField>(name); }
    QCheckBox* check(const char* name) const { return m_window->get<QCheckBox>(name); }
    QComboBox* devices() const { return m_window->get<QComboBox>("GeraetCombo"); }
    void chooseDevice(int index) const;
    MapView* openMap();
    void showRun(const std::vector<RoutePoint>& points, const FittingReport& fitting,
                 const RuleSettings& rules = {}) const;
    QString save(const QString& listing, const QString& name);

    std::unique_ptr<WindowFixture> m_window;
};

void FittingWindowTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void FittingWindowTest::cleanup()
{
    m_window.reset();
}

// As the user picks an item: the combo box shows it, then reports it activated.
void FittingWindowTest::chooseDevice(int index) const
{
    devices()->setCurrentIndex(index);
    emit devices()->activated(index);
}

MapView* FittingWindowTest::openMap()
{
    m_window->writeIni("[Karte]\r\nTiles=0\r\nWidth=640\r\nHeight=480\r\n");
    m_window->open();
    m_window->setLog(joinedLines(driveWithJump()));
    if (!m_window->trigger("KarteAnzeigen"))
        return nullptr;
    auto* window = m_window->form->findChild<MapWindow*>(QStringLiteral("KarteForm"));
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window->view();
}

// What a run with the fitting's outcome shows, without the engine behind it.
void FittingWindowTest::showRun(const std::vector<RoutePoint>& points, const FittingReport& fitting,
                                const RuleSettings& rules) const
{
    RunResult result;
    result.points = points;
    result.fitting = fitting;
    m_window->form->routeRunner().showOutcome(result, rules);
}

void FittingWindowTest::settingsFillTheSentencesAndComeBack()
{
    QVERIFY(m_window->writeIni("[Setup]\r\nMaxPtsC=1\r\nMaxPts=120\r\nShapeC=1\r\nShape=25\r\nSplitPtsC=1\r\n"
                               "SplitPts=80\r\nSplitDay=1\r\nSplitGapC=1\r\nSplitGap=45\r\nJumpC=1\r\nJump=180\r\n"
                               "HdopC=1\r\nHdop=500\r\nSatC=1\r\nSat=6\r\n"));
    kolvanto::ui::MainWindow& form = m_window->open();
    for (const char* name : kFittingChecks)
        QVERIFY2(check(name)->isChecked(), name);
    QCOMPARE(spin("MaxPunkteEdit")->value(), 120);
    QCOMPARE(spin("FormEdit")->value(), 25);
    QCOMPARE(spin("TeilPunkteEdit")->value(), 80);
    QCOMPARE(spin("TeilPauseEdit")->value(), 45);
    QCOMPARE(spin("SprungEdit")->value(), 180);
    QCOMPARE(spin("HdopEdit")->value(), 99); // clamped to the field's range
    QCOMPARE(spin("SatEdit")->value(), 6);
    QVERIFY(form.rulePanel().rules().fitsRoute());

    // Changed in the window, written back on closing.
    check("TeilTagCheck")->click();
    spin("SprungEdit")->setValue(250);
    form.close();
    QCOMPARE(m_window->iniValue("Setup", "SplitDay"), QByteArray("0"));
    QCOMPARE(m_window->iniValue("Setup", "Jump"), QByteArray("250"));
    QCOMPARE(m_window->iniValue("Setup", "Hdop"), QByteArray("99"));
    QCOMPARE(m_window->iniValue("Setup", "MaxPts"), QByteArray("120"));
    QCOMPARE(m_window->iniValue("Setup", "ShapeC"), QByteArray("1"));
}

void FittingWindowTest::rulesCarryEverySentence()
{
    kolvanto::ui::MainWindow& form = m_window->open();
    const RuleSettings defaults;
    QCOMPARE(form.rulePanel().rules(), defaults);
    QVERIFY(!form.rulePanel().rules().fitsRoute());

    // Every member away from its default, each to a value of its own.
    RuleSettings rules;
    rules.allFixes = true;
    rules.distanceRule = rules.turnRule = rules.stopRule = false;
    rules.pointBudget = true;
    rules.maxPoints = 77;
    rules.keepShape = true;
    rules.maxDeviation = 33;
    rules.splitByPoints = true;
    rules.splitPoints = 99;
    rules.splitByDay = true;
    rules.splitByGap = true;
    rules.splitGapMinutes = 17;
    rules.dropJumps = true;
    rules.maxJumpKmh = 444;
    rules.dropHighHdop = true;
    rules.maxHdop = 7;
    rules.dropFewSatellites = true;
    rules.minSatellites = 5;
    form.rulePanel().setRules(rules);
    QCOMPARE(form.rulePanel().rules(), rules);
    form.rulePanel().setRules(defaults);
    QCOMPARE(form.rulePanel().rules(), defaults);
}

// A device's limit goes into the budget field and checks the box; a device without a limit
// unchecks it and leaves the number. The list shows the device a typed budget is the limit of.
void FittingWindowTest::deviceListSetsTheBudget()
{
    m_window->open();
    const auto list = kolvanto::route::fitting::devices();
    QCOMPARE(devices()->count(), static_cast<int>(list.size()));
    QCOMPARE(devices()->itemText(0), QStringLiteral("ohne Grenze"));
    QCOMPARE(devices()->currentIndex(), -1); // budget 0: the format's limit, no device
    const auto indexOf = [&](std::string_view name) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            if (list[static_cast<std::size_t>(i)].name == name)
                return i;
        return -1;
    };

    chooseDevice(indexOf("tomtom"));
    QCOMPARE(spin("MaxPunkteEdit")->value(), 255);
    QVERIFY(check("MaxPunkteCheck")->isChecked());

    // Two devices take 50 points: the one chosen stays shown.
    chooseDevice(indexOf("magellan"));
    QCOMPARE(spin("MaxPunkteEdit")->value(), 50);
    QCOMPARE(devices()->currentIndex(), indexOf("magellan"));

    chooseDevice(indexOf("none"));
    QVERIFY(!check("MaxPunkteCheck")->isChecked());
    QCOMPARE(spin("MaxPunkteEdit")->value(), 50);
    chooseDevice(indexOf("navigon"));
    QVERIFY(!check("MaxPunkteCheck")->isChecked());

    spin("MaxPunkteEdit")->setValue(10);
    QCOMPARE(devices()->currentIndex(), indexOf("google-maps"));
    spin("MaxPunkteEdit")->setValue(300);
    QCOMPARE(devices()->currentIndex(), -1);
    QVERIFY(!check("MaxPunkteCheck")->isChecked());
}

void FittingWindowTest::budgetOfZeroNamesTheFormatLimit_data()
{
    QTest::addColumn<QByteArray>("sys");
    QTest::addColumn<QString>("limitHint");
    QTest::newRow("MN|4.2 has no limit: 250") << QByteArray("1") << QStringLiteral("h\u00F6chstens 250 Routenpunkte");
    QTest::newRow("ITN: 255") << QByteArray("7") << QStringLiteral("h\u00F6chstens 255 Routenpunkte");
}

void FittingWindowTest::budgetOfZeroNamesTheFormatLimit()
{
    QFETCH(QByteArray, sys);
    QFETCH(QString, limitHint);
    QVERIFY(m_window->writeIni("[Navi]\r\nSys=" + sys + "\r\n"));
    m_window->open();
    SpinField* budget = spin("MaxPunkteEdit");
    QCOMPARE(budget->value(), 0);
    QCOMPARE(budget->text(), QStringLiteral("Formatgrenze"));
    QVERIFY(!budget->toolTip().contains(limitHint));

    check("MaxPunkteCheck")->click();
    QVERIFY2(budget->toolTip().contains(limitHint), qPrintable(budget->toolTip()));
    // A number of its own needs no word on the format.
    budget->stepUp();
    QCOMPARE(budget->value(), 10);
    QVERIFY(!budget->toolTip().contains(limitHint));
    budget->stepDown();
    QCOMPARE(budget->text(), QStringLiteral("Formatgrenze"));
    QVERIFY(budget->toolTip().contains(limitHint));
}

void FittingWindowTest::shapeSentenceRestsWhileEveryFixIsAPoint()
{
    kolvanto::ui::MainWindow& form = m_window->open();
    check("AllGGACheck")->click();
    QVERIFY(!check("FormCheck")->isEnabled());
    QVERIFY(!spin("FormEdit")->isEnabled());
    for (const char* name : kFittingChecks)
        if (QByteArray(name) != "FormCheck")
            QVERIFY2(check(name)->isEnabled(), name);
    // The other sentences combine with the all-fixes mode.
    check("SprungCheck")->click();
    QVERIFY(check("AllGGACheck")->isChecked());
    check("MeterCheck")->click();
    QVERIFY(check("FormCheck")->isEnabled());
    QVERIFY(spin("FormEdit")->isEnabled());

    RuleSettings rules;
    rules.allFixes = true;
    form.rulePanel().setRules(rules);
    QVERIFY(!check("FormCheck")->isEnabled());
}

// Controls of one sentence stand side by side without overlapping; nothing overlaps the generate
// button or the find button below the sentences; a low panel scrolls to its last sentence.
void FittingWindowTest::sentencesDoNotOverlapAndThePanelScrolls()
{
    QVERIFY(m_window->writeIni("[Debug]\r\nFind=1\r\n"));
    kolvanto::ui::MainWindow& form = m_window->open();
    QWidget* content = m_window->get<QWidget>("SetupContent");
    QList<QWidget*> controls;
    for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            controls << child;
    QVERIFY(controls.size() > 30);
    for (QWidget* control : controls) {
        QVERIFY2(QRect(QPoint(0, 0), content->minimumSize()).contains(control->geometry()),
                 qPrintable(control->objectName()));
        for (QWidget* other : controls)
            if (other != control)
                QVERIFY2(!control->geometry().intersects(other->geometry()),
                         qPrintable(control->objectName() + QStringLiteral(" / ") + other->objectName() +
                                    QStringLiteral(" ") + control->accessibleName() + other->accessibleName()));
    }
    const QRect find = m_window->get<QWidget>("FindButton")->geometry();
    QVERIFY(find.top() > m_window->get<QWidget>("SatEdit")->geometry().bottom());

    // The default window is too low for every sentence: the box scrolls, and tabbing to the last
    // sentence brings it into view.
    auto* scroll = m_window->get<QScrollArea>("SetupScroll");
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QWidget* last = m_window->get<QWidget>("SatEdit");
    const auto inView = [scroll](QWidget* control) {
        return scroll->viewport()->rect().contains(
            QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size()));
    };
    QVERIFY(!inView(last));
    m_window->get<QWidget>("AllGGACheck")->setFocus();
    QTRY_VERIFY(m_window->get<QWidget>("AllGGACheck")->hasFocus());
    for (int i = 0; i < 16 && !last->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(last->hasFocus());
    QVERIFY(inView(last));
    // As wide as the window is, no sentence needs the box to scroll sideways.
    QVERIFY2(!scroll->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("%1 > %2").arg(content->minimumWidth()).arg(scroll->viewport()->width())));
    Q_UNUSED(form);
}

void FittingWindowTest::statusBarTellsTheFitting_data()
{
    QTest::addColumn<FittingReport>("fitting");
    QTest::addColumn<RuleSettings>("rules");
    QTest::addColumn<QString>("told");

    RuleSettings plain;
    RuleSettings budget;
    budget.pointBudget = true;
    RuleSettings shape;
    shape.keepShape = true;
    RuleSettings shapeWithAllFixes = shape;
    shapeWithAllFixes.allFixes = true;

    QTest::newRow("no fitting") << FittingReport{} << plain << QString();
    QTest::newRow("fitting without anything to tell") << report(40, 0, 8.0, 1, 0) << plain << QString();
    QTest::newRow("left out") << report(40, 0, 8.0, 1, 3) << plain
                              << QStringLiteral("3 Positionen \u00FCbergangen (Spr\u00FCnge oder schwache Positionen)");
    QTest::newRow("one left out") << report(40, 0, 8.0, 1, 1) << plain
                                  << QStringLiteral("1 Position \u00FCbergangen (Sprung oder schwache Position)");
    QTest::newRow("budget") << report(250, 250, 12.4, 1, 0) << budget
                            << QStringLiteral("250 Routenpunkte, Grenze 250, gr\u00F6\u00DFte Abweichung 12 m");
    QTest::newRow("shape, parts and left out")
        << report(377, 0, 9.6, 3, 2) << shape
        << QStringLiteral("377 Routenpunkte, gr\u00F6\u00DFte Abweichung 10 m; 3 Teile; 2 Positionen \u00FCbergangen "
                          "(Spr\u00FCnge oder schwache Positionen)");
    QTest::newRow("one point has no deviation") << report(1, 0, kNaN, 1, 0) << shape << QStringLiteral("1 Routenpunkt");
    QTest::newRow("shape is off with every fix") << report(500, 0, 0.0, 1, 0) << shapeWithAllFixes << QString();
}

// The account stands beside the log's name, which stays as it was.
void FittingWindowTest::statusBarTellsTheFitting()
{
    QFETCH(FittingReport, fitting);
    QFETCH(RuleSettings, rules);
    QFETCH(QString, told);
    m_window->open();
    auto* label = m_window->get<QLabel>("StatusFitText");
    const QString logName = m_window->get<QLabel>("StatusText")->text();
    showRun({}, report(9, 9, 1.0, 2, 0), rules); // an account that the next run replaces
    showRun({}, fitting, rules);
    QCOMPARE(label->text(), told);
    QCOMPARE(label->isVisible(), !told.isEmpty());
    QCOMPARE(m_window->get<QLabel>("StatusText")->text(), logName);
}

void FittingWindowTest::newLogTakesTheAccountAway()
{
    kolvanto::ui::MainWindow& form = m_window->open();
    const QString path = m_window->path(QStringLiteral("fahrt.txt"));
    QVERIFY(kolvanto::test::writeFile(path, joinedLines(driveWithJump()).toLatin1()));
    showRun({}, report(20, 20, 3.0, 1, 1));
    QVERIFY(m_window->get<QLabel>("StatusFitText")->isVisible());
    QVERIFY(form.loadLogFile(path));
    QVERIFY(!m_window->get<QLabel>("StatusFitText")->isVisible());
    QCOMPARE(m_window->get<QLabel>("StatusText")->text(), QStringLiteral("GPS Log Datei = ") + path);
}

// Each part's track in its colour, the jump passed by with a cross where it lies, a ring where
// the budget removed a point.
void FittingWindowTest::mapDrawsPartsRingsAndCrosses()
{
    MapView* view = openMap();
    QVERIFY(view);
    const auto at = [view](int fix) { return view->viewPosition(fixAt(fix).latitude, fixAt(fix).longitude); };
    const auto between = [&](int a, int b) { return ((at(a) + at(b)) / 2).toPoint(); };
    const QColor firstTrack = MapScene::trackColour(0);
    const QColor secondTrack = MapScene::trackColour(1);
    QVERIFY(!near(firstTrack, secondTrack, 60));

    // Before the fitting: one colour, and the line runs out to the jump and back.
    QImage image = view->image();
    QVERIFY(near(image.pixelColor(between(5, 6)), firstTrack, 40));
    QVERIFY(near(image.pixelColor(between(25, 26)), firstTrack, 40));
    QVERIFY(near(image.pixelColor(between(kJump - 1, kJump)), firstTrack, 40));

    FittingReport fitting = report(4, 3, 5.0, 2, 0);
    fitting.leftOutFixes = {fixAt(kJump)};
    fitting.partStartLogLines = {fixAt(0).logLine, fixAt(20).logLine};
    fitting.removedPoints = {pointAt(10, PointReason::Distance, -1)};
    showRun({pointAt(0, PointReason::Start, 0), pointAt(20, PointReason::Distance, 1),
             pointAt(29, PointReason::Distance, 3)},
            fitting);
    image = view->image();
    QVERIFY(near(image.pixelColor(between(5, 6)), firstTrack, 40));
    QVERIFY(near(image.pixelColor(between(25, 26)), secondTrack, 40));
    // The jump: no line out to it, the road line straight past it, a grey cross on it.
    QVERIFY(!near(image.pixelColor(between(kJump - 1, kJump)), firstTrack, 60));
    QVERIFY(near(image.pixelColor(between(kJump - 1, kJump + 1)), firstTrack, 40));
    const QPointF jump = at(kJump);
    QVERIFY(near(image.pixelColor((jump + QPointF(2, 2)).toPoint()), MapScene::fittingGrey(), 50));
    // The removed point: a grey ring beside the line.
    const QPointF removed = at(10);
    QVERIFY(near(image.pixelColor((removed + QPointF(4, 0)).toPoint()), MapScene::fittingGrey(), 60) ||
            near(image.pixelColor((removed + QPointF(-4, 0)).toPoint()), MapScene::fittingGrey(), 60));

    // A run without the fitting draws the plain track again.
    showRun({pointAt(0, PointReason::Start, 0)}, FittingReport{});
    image = view->image();
    QVERIFY(near(image.pixelColor(between(25, 26)), firstTrack, 40));
    QVERIFY(near(image.pixelColor(between(kJump - 1, kJump)), firstTrack, 40));
}

void FittingWindowTest::mapStatusBarOnlyAfterAFittingRun()
{
    MapView* view = openMap();
    QVERIFY(view);
    auto* window = m_window->form->findChild<MapWindow*>(QStringLiteral("KarteForm"));
    auto* bar = window->findChild<QWidget*>(QStringLiteral("KarteStatusBar"));
    QVERIFY(bar && !bar->isVisible());
    showRun({pointAt(0, PointReason::Start, 0)}, report(377, 250, 12.3, 1, 0));
    QVERIFY(bar->isVisible());
    QCOMPARE(window->statusText(), QStringLiteral("377 Routenpunkte, Grenze 250, gr\u00F6\u00DFte Abweichung 12 m"));
    showRun({pointAt(0, PointReason::Start, 0)}, FittingReport{});
    QVERIFY(!bar->isVisible());

    // A map first opened after the run tells it as well.
    m_window->form->map().closeWindow();
    delete window;
    showRun({pointAt(0, PointReason::Start, 0)}, report(30, 0, 4.0, 2, 0));
    QVERIFY(m_window->trigger("KarteAnzeigen"));
    window = m_window->form->findChild<MapWindow*>(QStringLiteral("KarteForm"));
    QVERIFY(window);
    QCOMPARE(window->statusText(), QStringLiteral("30 Routenpunkte, gr\u00F6\u00DFte Abweichung 4 m; 2 Teile"));
}

// One legend row per kind of mark at hand: "Form" only with a shape point, the ring and the cross
// only with removed points and left-out fixes.
void FittingWindowTest::legendNamesShapeAndFittingMarksOnlyWhenPresent()
{
    MapView* view = openMap();
    QVERIFY(view);
    const std::vector<RoutePoint> plain{pointAt(0, PointReason::Start, 0), pointAt(29, PointReason::Distance, 1)};
    std::vector<RoutePoint> withShape = plain;
    withShape.insert(withShape.begin() + 1, pointAt(12, PointReason::Shape, 1));
    withShape.back().listingLine = 2;

    const auto legendHeight = [view] {
        view->image();
        return view->legendBox().height();
    };
    showRun(plain, FittingReport{});
    const double two = legendHeight();
    QVERIFY(two > 0);
    showRun(withShape, FittingReport{});
    const double three = legendHeight();
    QVERIFY(three > two);
    const double row = three - two;
    // The shape point in its own colour.
    const QPointF shapeAt = view->pointPosition(1);
    QVERIFY(near(view->image().pixelColor(QPointF(shapeAt.x(), shapeAt.y() + 6).toPoint()),
                 kolvanto::ui::reasonColour(PointReason::Shape), 8));

    FittingReport fitting = report(3, 3, 2.0, 1, 0);
    fitting.removedPoints = {pointAt(5, PointReason::Distance, -1)};
    showRun(plain, fitting);
    QCOMPARE(legendHeight(), two + row);
    fitting.leftOutFixes = {fixAt(kJump)};
    showRun(plain, fitting);
    QCOMPARE(legendHeight(), two + 2 * row);
}

// Puts the listing into the memo of the open window and saves it under the name in a folder of
// the test; the path chosen.
QString FittingWindowTest::save(const QString& listing, const QString& name)
{
    m_window->listing()->setPlainText(listing);
    const QString path = m_window->path(name);
    m_window->dialogs->saveAnswers = {path};
    if (!m_window->trigger("SaveNavi"))
        return {};
    return path;
}

void FittingWindowTest::savesEachPartIntoAFileOfItsOwn()
{
    // A part begins where the one before ends: the joint is in both.
    const QString listing = QStringLiteral("### Teil 1 von 3 ###\n1T:100000|Start|\n2T:100500|M\u00FCnchen|\n"
                                           "### Teil 2 von 3 ###\n1T:100500|M\u00FCnchen|\n2T:101000|x|\n"
                                           "### Teil 3 von 3 ###\n1T:101000|x|\n2T:101500|Ende|\n");
    const QString existing = m_window->path(QStringLiteral("tour-3.rte"));
    QVERIFY(kolvanto::test::writeFile(existing, "alt"));
    m_window->open();
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Yes};
    const QString path = save(listing, QStringLiteral("tour.rte"));
    QVERIFY(!path.isEmpty());

    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Route in Teilen speichern"));
    QCOMPARE(box.text, QStringLiteral("Die Route besteht aus 3 Teilen. Es werden 3 Dateien geschrieben: tour-1.rte "
                                      "bis tour-3.rte.\rVorhandene Dateien dieser Namen werden ersetzt."));
    QCOMPARE(box.buttons, (QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Yes, kolvanto::ui::BoxButton::No}));
    QCOMPARE(box.escape, kolvanto::ui::BoxButton::No);

    QCOMPARE(readFile(m_window->path(QStringLiteral("tour-1.rte"))),
             QByteArray("1T:100000|Start|\r\n2T:100500|M\xFCnchen|\r\n"));
    QCOMPARE(readFile(m_window->path(QStringLiteral("tour-2.rte"))),
             QByteArray("1T:100500|M\xFCnchen|\r\n2T:101000|x|\r\n"));
    QCOMPARE(readFile(existing), QByteArray("1T:101000|x|\r\n2T:101500|Ende|\r\n"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(m_window->path(QStringLiteral("tour-4.rte"))));
    // The next save offers the name chosen.
    QCOMPARE(m_window->form->files().routeFileName(), path);
}

void FittingWindowTest::declinedQuestionWritesNothing()
{
    const QString listing = QStringLiteral("### Teil 1 von 2 ###\nA\n### Teil 2 von 2 ###\nB\n");
    m_window->open();
    const QString path = save(listing, QStringLiteral("nein.rte"));
    QVERIFY(!path.isEmpty());
    QCOMPARE(m_window->dialogs->boxes.size(), 1); // answered by its escape button, No
    QCOMPARE(m_window->dialogs->boxes.constFirst().text,
             QStringLiteral("Die Route besteht aus 2 Teilen. Es werden 2 Dateien geschrieben: nein-1.rte bis "
                            "nein-2.rte."));
    QVERIFY(!QFile::exists(m_window->path(QStringLiteral("nein-1.rte"))));
    QVERIFY(!QFile::exists(m_window->path(QStringLiteral("nein-2.rte"))));
    QVERIFY(!QFile::exists(path));
}

void FittingWindowTest::fitPartsComeFromTheRunsFiles()
{
    kolvanto::ui::MainWindow& form = m_window->open();
    QVERIFY(m_window->trigger("FITData"));
    m_window->dialogs->boxes.clear();
    RunResult result;
    result.binaryFile = std::string("FIT\0one", 7);
    result.partBinaryFiles = {result.binaryFile, std::string("FIT\0two", 7)};
    form.routeRunner().keepFiles(result);
    m_window->listing()->setPlainText(QStringLiteral("### Teil 1 von 2 ###\nFIT-Kurs\n### Teil 2 von 2 ###\nx\n"));
    const QString path = m_window->path(QStringLiteral("kurs.fit"));
    m_window->dialogs->saveAnswers = {path};
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Yes};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    QCOMPARE(readFile(m_window->path(QStringLiteral("kurs-1.fit"))), QByteArray("FIT\0one", 7));
    QCOMPARE(readFile(m_window->path(QStringLiteral("kurs-2.fit"))), QByteArray("FIT\0two", 7));
    QVERIFY(!QFile::exists(path));
}

// The engine behind the window: the jump left out and told in the status bar, the route in
// parts of 10 points with their marker lines, and each part saved into a file of its own as the
// listing holds it.
void FittingWindowTest::realRunLeavesOutTheJumpAndSavesItsParts()
{
    QVERIFY(m_window->writeIni("[Navi]\r\nSys=3\r\n[Setup]\r\nAGC=1\r\nSplitPtsC=1\r\nSplitPts=10\r\n"
                               "JumpC=1\r\nJump=200\r\n"));
    m_window->open();
    m_window->setLog(joinedLines(driveWithJump()));
    QVERIFY(m_window->trigger("Route"));
    const QStringList lines = m_window->listing()->toPlainText().split(u'\n');
    // 29 fixes without the jump in parts of 10 joined at shared points: 10, 10 and 11 points.
    QStringList parts;
    QList<QStringList> partLines;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("### Teil "))) {
            parts << line;
            partLines.append(QStringList());
        } else if (!line.isEmpty()) {
            QVERIFY2(!partLines.isEmpty(), qPrintable(line));
            partLines.last() << line;
        }
    }
    QCOMPARE(parts, (QStringList{QStringLiteral("### Teil 1 von 4 ###"), QStringLiteral("### Teil 2 von 4 ###"),
                                 QStringLiteral("### Teil 3 von 4 ###"), QStringLiteral("### Teil 4 von 4 ###")}));
    for (qsizetype p = 0; p + 1 < partLines.size(); ++p) {
        QCOMPARE(partLines[p].size(), 11); // the table's header and 10 points
        QCOMPARE(partLines[p].constLast().section(u';', 0, 4), partLines[p + 1][1].section(u';', 0, 4));
    }
    QVERIFY(m_window->get<QLabel>("StatusFitText")->text().contains(QStringLiteral("1 Position \u00FCbergangen")));

    const QString path = m_window->path(QStringLiteral("fahrt.csv"));
    m_window->dialogs->saveAnswers = {path};
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Yes};
    QVERIFY(m_window->trigger("SaveNavi"));
    for (qsizetype p = 0; p < partLines.size(); ++p) {
        const QByteArray expected = (partLines[p].join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        QCOMPARE(readFile(m_window->path(QStringLiteral("fahrt-%1.csv").arg(p + 1))), expected);
    }
    QVERIFY(!QFile::exists(path));
}

void FittingWindowTest::oneFileWithoutParts_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no marker") << QByteArray() << QStringLiteral("A\n### B\n") << QStringLiteral("a.rte")
                               << QByteArray("A\r\n### B\r\n");
    QTest::newRow("one marker is no second part") << QByteArray() << QStringLiteral("### Teil 1 von 1 ###\nA\nB\n")
                                                  << QStringLiteral("b.rte") << QByteArray("A\r\nB\r\n");
    // A document holds its parts itself; a line like a marker is its text.
    QTest::newRow("GPX document") << QByteArray("[Navi]\r\nSys=4\r\n")
                                  << QStringLiteral(
                                         "<gpx>\n### Teil 1 von 2 ###\n<rte/>\n### Teil 2 von 2 ###\n</gpx>\n")
                                  << QStringLiteral("c.gpx")
                                  << QByteArray("<gpx>\r\n### Teil 1 von 2 ###\r\n<rte/>\r\n### Teil 2 von 2 ###\r\n"
                                                "</gpx>\r\n");
}

void FittingWindowTest::oneFileWithoutParts()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, listing);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(m_window->writeIni(ini));
    m_window->open();
    const QString path = save(listing, name);
    QVERIFY(!path.isEmpty());
    QVERIFY(m_window->dialogs->boxTexts().isEmpty());
    QCOMPARE(readFile(path), bytes);
    QVERIFY(!QFile::exists(m_window->path(QStringLiteral("a-1.rte"))));
}

QTEST_MAIN(FittingWindowTest)
#include "tst_FittingWindow.moc"
