#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "core/Version.h"
#include "support/NmeaLines.h"
#include "support/TileServer.h"
#include "support/WindowFixture.h"
#include "ui/main/RunProgress.h"
#include "ui/map/MapLinks.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapView.h"
#include "ui/map/MapWindow.h"
#include "ui/map/WindowPlace.h"

using kolvanto::route::PointReason;
using kolvanto::test::joinedLines;
using kolvanto::test::sentence;
using kolvanto::test::TileServer;
using kolvanto::test::WindowFixture;
using kolvanto::ui::MapView;
using kolvanto::ui::MapWindow;

namespace {

const QColor kGridLine(0xc4, 0xc9, 0xcf);

QString nmeaDegrees(double degrees, int degreeDigits)
{
    const int whole = static_cast<int>(degrees);
    const double minutes = (degrees - whole) * 60.0;
    return QStringLiteral("%1%2")
        .arg(whole, degreeDigits, 10, QLatin1Char('0'))
        .arg(minutes, 7, 'f', 4, QLatin1Char('0'));
}

// A fix every 10 s from 10:00:00 on: GGA at the place, VTG with the course and speed.
void addFix(QStringList& lines, const QString& talker, int index, double lat, double lon, const char* course,
            const char* speed)
{
    const QString time = QStringLiteral("1%1%2%3")
                             .arg(index * 10 / 3600)
                             .arg(index * 10 / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(index * 10 % 60, 2, 10, QLatin1Char('0'));
    lines << sentence(QStringLiteral("%1GGA,%2,%3,N,%4,E,1,08,0.9,500.0,M,46.9,M,,")
                          .arg(talker, time, nmeaDegrees(lat, 2), nmeaDegrees(lon, 3)));
    lines << sentence(QStringLiteral("%1VTG,%2,T,,M,,N,%3,K,A").arg(talker, course, speed));
}

// A drive at 36 km/h with a fix every 10 s: 3.5 km north, then 2.5 km east. The default rules
// give the start, a point every 1000 m and one at the corner.
QStringList drive(const QString& talker = QStringLiteral("GP"), double startLat = 48.10, double startLon = 11.50)
{
    QStringList lines;
    double lat = startLat;
    double lon = startLon;
    const double step = 100.0 / 111120.0;
    for (int i = 0; i < 60; ++i) {
        const bool east = i >= 35;
        addFix(lines, talker, i, lat, lon, east ? "090.0" : "000.0", "036.0");
        if (east)
            lon += step / std::cos(lat * M_PI / 180.0);
        else
            lat += step;
    }
    return lines;
}

// 2 km north at 36 km/h, a stop of 10 minutes creeping 1 m north every 10 s (as a receiver's
// position wanders), then 2 km on. With the time rule every minute and no minimum distance, the
// stop gives a pile of points within 60 m.
QStringList driveWithStop()
{
    QStringList lines;
    const double step = 100.0 / 111120.0;
    double lat = 48.10;
    int index = 0;
    for (int i = 0; i < 20; ++i, lat += step)
        addFix(lines, QStringLiteral("GP"), index++, lat, 11.50, "000.0", "036.0");
    for (int i = 0; i < 60; ++i, lat += step / 100)
        addFix(lines, QStringLiteral("GP"), index++, lat, 11.50, "000.0", "000.0");
    for (int i = 0; i < 20; ++i, lat += step)
        addFix(lines, QStringLiteral("GP"), index++, lat, 11.50, "000.0", "036.0");
    return lines;
}

kolvanto::route::RoutePoint routePoint(double lat, double lon, PointReason reason, int line)
{
    return {lat, lon, reason, line, 2 * line};
}

int countPixels(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// The map window: what it draws, how it moves, how it follows and leads the main window, and
// where its tiles come from.
class MapTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromTheMenuNotModal();
    void markersWhereTheyBelong();
    void zoomKeepsThePlaceUnderThePointerAndHomeFits();
    void clickOnMarkerSelectsListingAndLogLine();
    void caretOnListingLineHighlightsItsMarker();
    void newLogAndReadingRedrawTheTrack();
    void savesTheViewAsPng();
    void keepsItsPlaceInTheSettings();
    void noTilesMeansGridAndNoBox_data();
    void noTilesMeansGridAndNoBox();
    void tilesFromTheServerThenFromTheCache();
    void attributionComesWithTheTileSource();
    void closesWithEscAndCtrlW_data();
    void closesWithEscAndCtrlW();
    void placeBesideTheMainWindow_data();
    void placeBesideTheMainWindow();
    void placeOntoAScreen_data();
    void placeOntoAScreen();
    void opensBesideTheMainWindowOrOnTheScreen_data();
    void opensBesideTheMainWindowOrOnTheScreen();
    void secondLogShowsOnlyItsRoute();
    void cancelledLoadLeavesTheMapAsTheMemos();
    void overlappingMarkersFormGroupsPerZoom();
    void stopGroupOpensWhenClicked();
    void startStaysVisibleUnderTheLastPoint();
    void legendCoversNoLabelAndNoMarker();

private:
    MapView* openMap(const QByteArray& ini, const QStringList& log = drive());
    MapWindow* mapWindow() const { return m_window->form->findChild<MapWindow*>(QStringLiteral("KarteForm")); }

    QTemporaryDir m_cache;
    std::unique_ptr<WindowFixture> m_window;
};

void MapTest::initTestCase()
{
    // The tile cache goes to a folder of this test run, never to the user's.
    qputenv("XDG_CACHE_HOME", m_cache.path().toLocal8Bit());
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).startsWith(m_cache.path()));
}

void MapTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void MapTest::cleanup()
{
    m_window.reset();
}

// A window with the log loaded and a run done, its map shown.
MapView* MapTest::openMap(const QByteArray& ini, const QStringList& log)
{
    m_window->writeIni(ini);
    m_window->open();
    m_window->setLog(joinedLines(log));
    if (!m_window->trigger("Route") || !m_window->trigger("KarteAnzeigen"))
        return nullptr;
    MapWindow* window = mapWindow();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window->view();
}

void MapTest::opensFromTheMenuNotModal()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    MapWindow* window = mapWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Karte"));
    QVERIFY(!window->isModal());
    QCOMPARE(m_window->action("KarteAnzeigen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    QCOMPARE(m_window->action("KarteAnzeigen")->text(), QStringLiteral("Karte anzeigen"));
    QVERIFY(m_window->form->findChild<QWidget*>(QStringLiteral("KarteBtn")));
    // The main window still takes input while the map is open.
    QVERIFY(m_window->trigger("Route"));
    QVERIFY(window->isVisible());
}

void MapTest::markersWhereTheyBelong()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\nWidth=640\r\nHeight=480\r\n");
    QVERIFY(view);
    const auto& points = view->points();
    QVERIFY(points.size() >= 6);
    QCOMPARE(points.front().reason, PointReason::Start);
    QVERIFY(std::ranges::any_of(points, [](const auto& p) { return p.reason == PointReason::Direction; }));
    QVERIFY(std::ranges::any_of(points, [](const auto& p) { return p.reason == PointReason::Distance; }));
    QVERIFY(!view->showsTiles());

    const QImage image = view->image();
    int checked = 0;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const QPointF at = view->pointPosition(i);
        QVERIFY2(view->rect().contains(at.toPoint()), qPrintable(QStringLiteral("point %1 out of view").arg(i)));
        // Below the number, inside the marker; markers that overlap another are passed over.
        bool alone = true;
        for (int j = 0; j < static_cast<int>(points.size()); ++j)
            if (j != i && QLineF(at, view->pointPosition(j)).length() < 24)
                alone = false;
        if (!alone)
            continue;
        const QColor seen = image.pixelColor(QPointF(at.x(), at.y() + 6).toPoint());
        const QColor expected = kolvanto::ui::reasonColour(points[static_cast<std::size_t>(i)].reason);
        QVERIFY2(near(seen, expected, 8),
                 qPrintable(QStringLiteral("point %1: %2 instead of %3").arg(i).arg(seen.name(), expected.name())));
        ++checked;
    }
    QVERIFY(checked >= 4);
    // The track runs through its fixes: half way between the start and the next point lies line.
    const QPointF middle = (view->pointPosition(0) + view->pointPosition(1)) / 2;
    QVERIFY(near(image.pixelColor(middle.toPoint()), QColor(0x1d, 0x2f, 0x6f), 40));
    // Without tiles the grid shows.
    QVERIFY(countPixels(image, kGridLine) > 100);
}

void MapTest::zoomKeepsThePlaceUnderThePointerAndHomeFits()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    const int fitted = view->zoom();
    const QPointF pointer = view->pointPosition(2);
    QWheelEvent wheel(pointer, view->mapToGlobal(pointer), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QCOMPARE(view->zoom(), fitted + 2);
    QVERIFY(QLineF(view->pointPosition(2), pointer).length() < 0.5);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(view->zoom(), fitted + 1);

    // Dragging moves the map with the pointer.
    const QPointF before = view->pointPosition(0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 130), view->mapToGlobal(QPointF(160, 130)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(160, 130), view->mapToGlobal(QPointF(160, 130)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &move);
    QApplication::sendEvent(view, &release);
    QVERIFY(QLineF(view->pointPosition(0), before + QPointF(60, 30)).length() < 0.5);
    QCOMPARE(view->selectedPoint(), -1); // a drag is no click

    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->zoom(), fitted);
}

void MapTest::clickOnMarkerSelectsListingAndLogLine()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    const int index = 3;
    const auto point = view->points().at(index);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->pointPosition(index).toPoint());
    QCOMPARE(view->selectedPoint(), index);

    const kolvanto::ui::MemoEdit* listing = m_window->listing();
    QCOMPARE(listing->caret().line, point.listingLine);
    QCOMPARE(listing->anchor(), (kolvanto::ui::MemoPosition{point.listingLine, 0}));
    QCOMPARE(listing->selectedText(), listing->line(point.listingLine));
    const kolvanto::ui::MemoEdit* log = m_window->log();
    QCOMPARE(log->caret().line, point.logLine);
    QCOMPARE(log->selectedText(), drive().at(point.logLine));
    QCOMPARE(m_window->form->focusWidget(), m_window->log());
}

void MapTest::caretOnListingLineHighlightsItsMarker()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    const int last = static_cast<int>(view->points().size()) - 1;
    // Far in, with the last point out of view.
    for (int i = 0; i < 5; ++i)
        view->zoomAbout(1, view->pointPosition(0));
    QVERIFY(!view->rect().contains(view->pointPosition(last).toPoint()));

    m_window->listing()->setCaret({view->points().at(last).listingLine, 0});
    QCOMPARE(view->selectedPoint(), last);
    QVERIFY(view->rect().contains(view->pointPosition(last).toPoint()));
    // The highlight ring is drawn around it.
    const QImage image = view->image();
    const QPointF at = view->pointPosition(last);
    QVERIFY(near(image.pixelColor(QPointF(at.x(), at.y() - 12).toPoint()), QColor(0xff, 0xd4, 0x00), 30));

    // A line that holds no point clears the highlight.
    m_window->listing()->setCaret(kolvanto::test::endOf(*m_window->listing()));
    QCOMPARE(view->selectedPoint(), -1);
}

void MapTest::newLogAndReadingRedrawTheTrack()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    QVERIFY(view->hasTrack());
    // A log of today's receivers has no track in the classic reading, and one in the GNSS reading.
    m_window->setLog(joinedLines(drive(QStringLiteral("GN"))));
    QTRY_VERIFY(!view->hasTrack());
    m_window->action("GnssData")->trigger();
    QTRY_VERIFY(view->hasTrack());
    // A new run brings its points.
    QVERIFY(m_window->trigger("Route"));
    QVERIFY(!view->points().empty());
}

void MapTest::savesTheViewAsPng()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    const QString path = m_window->path(QStringLiteral("karte.png"));
    m_window->dialogs->saveAnswers << path;
    mapWindow()->findChild<QAction*>(QStringLiteral("KarteSpeichern"))->trigger();
    QCOMPARE(m_window->dialogs->saveRequests.size(), 1);
    QCOMPARE(m_window->dialogs->saveRequests.front().defaultSuffix, QStringLiteral("png"));
    const QImage saved(path, "PNG");
    QCOMPARE(saved.size(), view->size());
    QCOMPARE(saved.pixelColor(view->pointPosition(0).toPoint() + QPoint(0, 6)),
             view->image().pixelColor(view->pointPosition(0).toPoint() + QPoint(0, 6)));

    // A folder that cannot take the file: the error box, and nothing written.
    const QString blocked = m_window->path(QStringLiteral("fehlt/karte.png"));
    m_window->dialogs->saveAnswers << blocked;
    mapWindow()->findChild<QAction*>(QStringLiteral("KarteSpeichern"))->trigger();
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    QVERIFY(m_window->dialogs->boxes.front().text.contains(blocked));
    QVERIFY(!QFile::exists(blocked));
}

void MapTest::keepsItsPlaceInTheSettings()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\nLeft=30\r\nTop=40\r\nWidth=500\r\nHeight=350\r\n");
    QVERIFY(view);
    QCOMPARE(mapWindow()->geometry(), QRect(30, 40, 500, 350));
    mapWindow()->setGeometry(50, 60, 520, 360);
    m_window->form->close();
    QVERIFY(!mapWindow()->isVisible());
    QCOMPARE(m_window->iniValue("Karte", "Left"), QByteArray("50"));
    QCOMPARE(m_window->iniValue("Karte", "Top"), QByteArray("60"));
    QCOMPARE(m_window->iniValue("Karte", "Width"), QByteArray("520"));
    QCOMPARE(m_window->iniValue("Karte", "Height"), QByteArray("360"));
    QCOMPARE(m_window->iniValue("Karte", "Tiles"), QByteArray("0"));
    QCOMPARE(m_window->iniValue("Karte", "TileUrl"), QByteArray("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
    QCOMPARE(m_window->iniValue("Karte", "TileAttribution"), QByteArray("\xA9 OpenStreetMap-Mitwirkende"));
}

void MapTest::noTilesMeansGridAndNoBox_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("tiles");
    QTest::newRow("tiles off") << QByteArray("[Karte]\r\nTiles=0\r\n") << false;
    QTest::newRow("server unreachable") << QByteArray("[Karte]\r\nTileUrl=http://127.0.0.1:1/{z}/{x}/{y}.png\r\n")
                                        << true;
    QTest::newRow("not http") << QByteArray("[Karte]\r\nTileUrl=file:///etc/{z}/{x}/{y}\r\n") << false;
    QTest::newRow("placeholder missing") << QByteArray("[Karte]\r\nTileUrl=https://127.0.0.1/{z}/{x}.png\r\n") << false;
    QTest::newRow("unknown placeholder") << QByteArray("[Karte]\r\nTileUrl=https://{s}.127.0.0.1/{z}/{x}/{y}.png\r\n")
                                         << false;
}

void MapTest::noTilesMeansGridAndNoBox()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, tiles);
    MapView* view = openMap(ini);
    QVERIFY(view);
    QCOMPARE(view->showsTiles(), tiles);
    QTest::qWait(300);
    QCOMPARE(view->tilesAtHand(), 0);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QVERIFY(countPixels(view->image(), kGridLine) > 100);
}

void MapTest::tilesFromTheServerThenFromTheCache()
{
    TileServer server;
    QVERIFY(server.start());
    const QByteArray ini =
        "[Karte]\r\nTileUrl=" + server.urlTemplate().toLatin1() + "\r\nTiles=1\r\nWidth=600\r\nHeight=400\r\n";
    MapView* view = openMap(ini);
    QVERIFY(view);
    QVERIFY(view->showsTiles());
    // Loaded once every request has its tile and no new request comes for a while.
    qsizetype requests = -1;
    for (int tries = 0; tries < 50 && requests != server.paths.size(); ++tries) {
        requests = server.paths.size();
        QTRY_VERIFY_WITH_TIMEOUT(view->tilesAtHand() > 0 && server.paths.size() == view->tilesAtHand(), 10000);
        QTest::qWait(8 * TileServer::kDelayMs);
    }
    QCOMPARE(view->tilesAtHand(), requests);

    // Only the tiles in view, each once, two at a time, each asked for as Kolvanto.
    const int columns = static_cast<int>(std::ceil(view->width() / 256.0)) + 1;
    const int rows = static_cast<int>(std::ceil(view->height() / 256.0)) + 1;
    QVERIFY(requests <= columns * rows);
    QCOMPARE(QSet<QByteArray>(server.paths.begin(), server.paths.end()).size(), requests);
    for (const QByteArray& path : server.paths)
        QVERIFY2(path.startsWith('/' + QByteArray::number(view->zoom()) + '/'), path.constData());
    QVERIFY(server.maxOpen <= 2);
    QCOMPARE(server.userAgents.size(), requests);
    for (const QByteArray& agent : server.userAgents)
        QCOMPARE(agent, QByteArray("Kolvanto/") + kolvanto::core::kVersion);

    // The tiles are drawn (a corner without track or marker shows the tile's colour).
    const QImage image = view->image();
    QCOMPARE(image.pixelColor(view->width() - 5, view->height() / 2), server.colour);
    QCOMPARE(countPixels(image, kGridLine), 0);
    // One level in, the tiles one level out stand in until the new ones arrive.
    view->zoomIn();
    const QImage zoomed = view->image();
    QCOMPARE(zoomed.pixelColor(view->width() - 5, view->height() / 2), server.colour);
    QCOMPARE(countPixels(zoomed, kGridLine), 0);
    view->zoomOut();
    QTest::qWait(3 * TileServer::kDelayMs);
    const qsizetype asked = server.paths.size();

    // A second opening in a new program run takes every tile from the disk cache.
    m_window = std::make_unique<WindowFixture>();
    MapView* again = openMap(ini);
    QVERIFY(again);
    QTRY_COMPARE_WITH_TIMEOUT(again->tilesAtHand(), static_cast<int>(requests), 10000);
    QTest::qWait(3 * TileServer::kDelayMs);
    QCOMPARE(server.paths.size(), asked);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
}

// The attribution is the tile source's, from the settings, drawn only once tiles are in view.
void MapTest::attributionComesWithTheTileSource()
{
    TileServer server;
    QVERIFY(server.start());
    const QString words = QStringLiteral("Kacheln \u00A9 Testserver");
    const QByteArray ini = "[Karte]\r\nTileUrl=" + server.urlTemplate().toLatin1() +
                           "\r\nTileAttribution=Kacheln \xA9 Testserver\r\nWidth=600\r\nHeight=400\r\n";
    MapView* view = openMap(ini);
    QVERIFY(view);
    QCOMPARE(view->attribution(), words);
    QTRY_VERIFY_WITH_TIMEOUT(view->tilesAtHand() > 0, 10000);
    const QImage image = view->image();
    QVERIFY(view->attributionShown());
    // Its box lies in the bottom right corner over the tiles.
    QVERIFY(image.pixelColor(view->width() - 3, view->height() - 3) != server.colour);
    m_window->form->close();
    QCOMPARE(m_window->iniValue("Karte", "TileAttribution"), QByteArray("Kacheln \xA9 Testserver"));

    // No tile in view, no attribution: an unreachable server, or tiles switched off.
    for (const QByteArray& without : {QByteArray("[Karte]\r\nTileUrl=http://127.0.0.1:1/{z}/{x}/{y}.png\r\n"),
                                      QByteArray("[Karte]\r\nTiles=0\r\n")}) {
        m_window = std::make_unique<WindowFixture>();
        MapView* plain = openMap(without);
        QVERIFY(plain);
        QTest::qWait(200);
        plain->image();
        QVERIFY(!plain->attributionShown());
        m_window->form->close();
        QCOMPARE(m_window->iniValue("Karte", "TileAttribution"), QByteArray("\xA9 OpenStreetMap-Mitwirkende"));
    }
}

void MapTest::closesWithEscAndCtrlW_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
}

// The keys go to the widget that has the focus, as a user's would.
void MapTest::closesWithEscAndCtrlW()
{
    QFETCH(QKeySequence, keys);
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    MapWindow* window = mapWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && window->isAncestorOf(focused));
    const QRect place = window->geometry();
    QTest::keySequence(focused, keys);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(m_window->form->isVisible());
    // Opened again, it comes back where it was, with its route.
    QVERIFY(m_window->trigger("KarteAnzeigen"));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->geometry(), place);
    QVERIFY(!view->points().empty());
}

void MapTest::placeBesideTheMainWindow_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");
    const QList<QRect> one{QRect(0, 0, 1000, 800)};
    const QList<QRect> two{QRect(0, 0, 1000, 800), QRect(1000, 0, 800, 600)};
    QTest::newRow("room on the right") << QRect(0, 0, 400, 300) << QSize(300, 200) << one << QRect(406, 0, 300, 200);
    QTest::newRow("room on the left only")
        << QRect(600, 50, 400, 300) << QSize(300, 200) << one << QRect(294, 50, 300, 200);
    QTest::newRow("room below only") << QRect(100, 0, 800, 300) << QSize(300, 200) << one << QRect(700, 306, 300, 200);
    QTest::newRow("room above only") << QRect(100, 500, 800, 300) << QSize(300, 200) << one
                                     << QRect(700, 294, 300, 200);
    QTest::newRow("no room: covers the least")
        << QRect(100, 100, 800, 600) << QSize(300, 200) << one << QRect(700, 0, 300, 200);
    QTest::newRow("main window fills its screen: the next one")
        << QRect(0, 0, 1000, 800) << QSize(300, 200) << two << QRect(1006, 0, 300, 200);
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 400, 300) << QSize(1200, 900) << one << QRect(0, 0, 1000, 800);
    QTest::newRow("main window off the screens")
        << QRect(3000, 3000, 400, 300) << QSize(300, 200) << one << QRect(700, 600, 300, 200);
}

void MapTest::placeBesideTheMainWindow()
{
    QFETCH(QRect, main);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    QCOMPARE(kolvanto::ui::placeBeside(main, size, screens), expected);
}

void MapTest::placeOntoAScreen_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");
    const QList<QRect> one{QRect(0, 0, 1000, 800)};
    const QList<QRect> two{QRect(0, 0, 1000, 800), QRect(1000, 0, 800, 600)};
    QTest::newRow("on the screen") << QRect(30, 40, 500, 350) << one << QRect(30, 40, 500, 350);
    QTest::newRow("far off to the right") << QRect(5000, 100, 300, 200) << one << QRect(700, 100, 300, 200);
    QTest::newRow("far off above and left") << QRect(-4000, -900, 300, 200) << one << QRect(0, 0, 300, 200);
    QTest::newRow("partly off the left edge") << QRect(-100, 50, 300, 200) << one << QRect(0, 50, 300, 200);
    QTest::newRow("a screen that is gone") << QRect(1200, 100, 300, 200) << one << QRect(700, 100, 300, 200);
    QTest::newRow("across two screens") << QRect(900, 100, 300, 200) << two << QRect(900, 100, 300, 200);
    QTest::newRow("below the smaller screen") << QRect(1700, 500, 300, 200) << two << QRect(1500, 400, 300, 200);
    QTest::newRow("larger than the screen") << QRect(-10, -10, 1200, 900) << one << QRect(0, 0, 1000, 800);
    QTest::newRow("no screen known") << QRect(5000, 100, 300, 200) << QList<QRect>() << QRect(5000, 100, 300, 200);
}

void MapTest::placeOntoAScreen()
{
    QFETCH(QRect, place);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    QCOMPARE(kolvanto::ui::ontoScreen(place, screens), expected);
}

void MapTest::opensBesideTheMainWindowOrOnTheScreen_data()
{
    QTest::addColumn<QByteArray>("place");
    QTest::addColumn<bool>("beside");
    QTest::newRow("first opening") << QByteArray() << true;
    QTest::newRow("stored place off the screen") << QByteArray("Left=5000\r\nTop=4000\r\n") << false;
    QTest::newRow("stored place partly off") << QByteArray("Left=-200\r\nTop=100\r\n") << false;
}

// Through the window: the main window in the top left corner of the screen, the map beside it the
// first time, and a stored place off the screen brought back onto it.
void MapTest::opensBesideTheMainWindowOrOnTheScreen()
{
    QFETCH(QByteArray, place);
    QFETCH(bool, beside);
    MapView* view = openMap("[Pos]\r\nT=0\r\nH=0\r\n[Size]\r\nW=420\r\nH=420\r\n[Karte]\r\nTiles=0\r\nWidth=300\r\n"
                            "Height=250\r\n" +
                            place);
    QVERIFY(view);
    MapWindow* window = mapWindow();
    const QRect screen = window->screen()->availableGeometry();
    const QRect mainFrame = m_window->form->frameGeometry();
    QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 off the screen")
                                                                      .arg(window->x())
                                                                      .arg(window->y())
                                                                      .arg(window->width())
                                                                      .arg(window->height())));
    QCOMPARE(window->size(), QSize(300, 250));
    if (beside) {
        QVERIFY(mainFrame.right() + 300 < screen.right()); // room on the right
        QVERIFY(!window->frameGeometry().intersects(mainFrame));
        QVERIFY(window->x() > mainFrame.right());
    }
    // The place it now has is the one stored.
    const QRect inner = window->geometry();
    m_window->form->close();
    QCOMPARE(m_window->iniValue("Karte", "Left"), QByteArray::number(inner.left()));
    QCOMPARE(m_window->iniValue("Karte", "Top"), QByteArray::number(inner.top()));
}

// A second log brings its own track alone, fitted as if it were the first; the old route's
// markers are gone before the track of the new log is read.
void MapTest::secondLogShowsOnlyItsRoute()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    const int firstZoom = view->zoom();
    QVERIFY(!view->points().empty());
    const QString path = m_window->path(QStringLiteral("berlin.txt"));
    QVERIFY(kolvanto::test::writeFile(path, joinedLines(drive(QStringLiteral("GP"), 52.50, 13.40)).toLatin1()));
    QVERIFY(m_window->form->loadLogFile(path));
    QVERIFY(view->points().empty());
    QVERIFY(view->markers().empty());
    QTRY_VERIFY(view->hasTrack());
    QCOMPARE(view->zoom(), firstZoom);
    QVERIFY(view->rect().contains(view->viewPosition(52.50, 13.40).toPoint()));
    QVERIFY(view->rect().contains(view->viewPosition(52.53, 13.43).toPoint()));
    QVERIFY(!view->rect().contains(view->viewPosition(48.10, 11.50).toPoint()));
    QVERIFY(m_window->trigger("Route"));
    QVERIFY(!view->points().empty());
    for (const auto& point : view->points())
        QVERIFY(std::abs(point.latitude - 52.5) < 0.1);

    // A log that cannot be read leaves the window as it was, and the map with it.
    const std::vector<kolvanto::route::RoutePoint> shown = view->points();
    QVERIFY(!m_window->form->loadLogFile(m_window->path(QStringLiteral("fehlt.txt"))));
    QCOMPARE(view->points().size(), shown.size());
    QVERIFY(view->hasTrack());
}

// Cancelled part way, a load leaves the map as it leaves the memos: the route as before when they
// hold what they held, else nothing.
void MapTest::cancelledLoadLeavesTheMapAsTheMemos()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\n");
    QVERIFY(view);
    const std::vector<kolvanto::route::RoutePoint> before = view->points();
    QVERIFY(!before.empty());
    const QString logBefore = m_window->log()->toPlainText();
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << drive(QStringLiteral("GP"), 50.0 + i * 0.01, 8.0);
    const QString path = m_window->path(QStringLiteral("lang.txt"));
    QVERIFY(kolvanto::test::writeFile(path, joinedLines(lines).toLatin1()));
    m_window->form->findChild<kolvanto::ui::RunProgress*>()->setDelay(0);
    auto* bar = m_window->get<QProgressBar>("RunProgress");
    bool cancelled = false;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        if (cancelled || value < bar->maximum() / 3)
            return;
        cancelled = true;
        QTest::mouseClick(m_window->get<QPushButton>("RunCancel"), Qt::LeftButton);
    });
    QVERIFY(!m_window->form->loadLogFile(path));
    QVERIFY(cancelled);
    QTest::qWait(300);
    if (m_window->log()->toPlainText().isEmpty()) {
        QVERIFY(view->points().empty());
        QVERIFY(!view->hasTrack());
    } else {
        QCOMPARE(m_window->log()->toPlainText(), logBefore);
        QCOMPARE(view->points(), before);
        QVERIFY(view->hasTrack());
    }
}

// Drawn straight into an image: a pile of points at a stop is one group marker at a town's zoom,
// and single markers once the zoom shows them apart. At every zoom each point is drawn once, and
// no two markers overlap, groups with their count bubbles included.
void MapTest::overlappingMarkersFormGroupsPerZoom()
{
    std::vector<kolvanto::route::RoutePoint> points{routePoint(48.10, 11.50, PointReason::Start, 0)};
    for (int i = 0; i < 12; ++i) // 5 m apart
        points.push_back(routePoint(48.12, 11.50 + i * 0.0000675, PointReason::Stop, 1 + i));
    for (int i = 0; i < 30; ++i) // a tight turn: 40 m apart in a circle of 190 m
        points.push_back(routePoint(48.14 + 0.0017 * std::sin(i * 0.21), 11.52 + 0.0026 * std::cos(i * 0.21),
                                    PointReason::Direction, 13 + i));
    points.push_back(routePoint(48.16, 11.50, PointReason::Distance, 43));
    kolvanto::ui::MapScene scene;
    scene.setFont(QApplication::font());
    scene.setPoints(points);
    const QSizeF size(700, 500);
    auto centreAt = [&](int zoom) {
        scene.zoom = zoom;
        const kolvanto::core::WorldPoint middle = kolvanto::core::project({48.13, 11.51}, zoom);
        scene.origin = {middle.x - size.width() / 2, middle.y - size.height() / 2};
    };
    for (int zoom = 12; zoom <= kolvanto::core::kMaxZoom; ++zoom) {
        centreAt(zoom);
        const std::vector<kolvanto::ui::MapMarker>& markers = scene.markers(size);
        std::vector<int> drawn(points.size(), 0);
        for (const auto& marker : markers) {
            if (marker.highlighted)
                continue;
            if (!marker.isGroup()) {
                ++drawn[static_cast<std::size_t>(marker.first)];
                continue;
            }
            const auto& group = scene.groups(zoom).at(static_cast<std::size_t>(marker.group));
            QCOMPARE(static_cast<int>(group.members.size()), marker.count);
            QCOMPARE(group.members.front(), marker.first);
            QCOMPARE(group.members.back(), marker.last);
            for (const int member : group.members)
                ++drawn[static_cast<std::size_t>(member)];
        }
        QVERIFY2(std::ranges::all_of(drawn, [](int n) { return n <= 1; }), qPrintable(QString::number(zoom)));
        if (zoom == 12) // all of them in view
            QCOMPARE(static_cast<std::size_t>(std::ranges::count(drawn, 1)), points.size());
        for (std::size_t a = 0; a < markers.size(); ++a)
            for (std::size_t b = a + 1; b < markers.size(); ++b)
                QVERIFY2(!markers[a].footprint().intersects(markers[b].footprint()),
                         qPrintable(QStringLiteral("zoom %1: %2 and %3 overlap")
                                        .arg(zoom)
                                        .arg(markers[a].first + 1)
                                        .arg(markers[b].first + 1)));
    }
    // At a town's zoom the stop is one marker: twelve points, numbers 2 to 13.
    centreAt(13);
    const auto stop = std::ranges::find_if(scene.markers(size), [](const auto& m) { return m.first == 1; });
    QVERIFY(stop != scene.markers(size).end());
    QCOMPARE(stop->count, 12);
    QCOMPARE(stop->last, 12);
    // Drawn as a group: its colour, not a reason's, at its place.
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    scene.draw(painter, size);
    painter.end();
    QVERIFY(near(image.pixelColor(QPointF(stop->badge.left() + 4, stop->at.y() + 4).toPoint()),
                 QColor(0x37, 0x47, 0x4f), 8));
    // Near the deepest zoom they stand apart.
    centreAt(kolvanto::core::kMaxZoom);
    const kolvanto::core::WorldPoint stopPlace = kolvanto::core::project({48.12, 11.5004}, kolvanto::core::kMaxZoom);
    scene.origin = {stopPlace.x - size.width() / 2, stopPlace.y - size.height() / 2};
    QVERIFY(std::ranges::none_of(scene.markers(size), &kolvanto::ui::MapMarker::isGroup));
}

// Through the window: the stop of a drive is one group marker after a run; a click on it zooms in
// until its points stand apart, and a click on one of them selects its lines.
void MapTest::stopGroupOpensWhenClicked()
{
    MapView* view = openMap("[Setup]\r\nSecC=1\r\nSek=60\r\nMinDist=0\r\n[Karte]\r\nTiles=0\r\nWidth=640\r\n"
                            "Height=480\r\n",
                            driveWithStop());
    QVERIFY(view);
    const auto& markers = view->markers();
    const auto group = std::ranges::max_element(markers, {}, &kolvanto::ui::MapMarker::count);
    QVERIFY(group != markers.end());
    QVERIFY2(group->count >= 8, qPrintable(QString::number(group->count)));
    const int first = group->first;
    const int count = group->count;
    const int zoom = view->zoom();
    QTest::mouseClick(view, Qt::LeftButton, {}, group->badge.center().toPoint());
    QVERIFY(view->zoom() > zoom);
    QCOMPARE(view->selectedPoint(), -1);
    // The group has come apart: its first point stands alone or in a smaller group.
    QVERIFY(std::ranges::none_of(view->markers(), [&](const auto& m) { return m.count >= count; }));
    QVERIFY(std::ranges::any_of(view->markers(), [&](const auto& m) { return m.first == first; }));
    const auto single =
        std::ranges::find_if(view->markers(), [&](const auto& m) { return !m.isGroup() && m.first >= first; });
    QVERIFY(single != view->markers().end());
    const int index = single->first;
    QTest::mouseClick(view, Qt::LeftButton, {}, single->badge.center().toPoint());
    QCOMPARE(view->selectedPoint(), index);
    QCOMPARE(m_window->listing()->caret().line, view->points().at(static_cast<std::size_t>(index)).listingLine);
}

// A round trip: the last point lies on the start. The start is drawn above its place, with a
// stem down to it, and answers a click there; the last point keeps its own place.
void MapTest::startStaysVisibleUnderTheLastPoint()
{
    const std::vector<kolvanto::route::RoutePoint> points{
        routePoint(48.10, 11.50, PointReason::Start, 0), routePoint(48.11, 11.50, PointReason::Distance, 1),
        routePoint(48.11, 11.52, PointReason::Direction, 2), routePoint(48.10, 11.50, PointReason::Stop, 3)};
    kolvanto::ui::MapScene scene;
    scene.setFont(QApplication::font());
    scene.setPoints(points);
    const QSizeF size(600, 400);
    scene.zoom = 13;
    const kolvanto::core::WorldPoint middle = kolvanto::core::project({48.105, 11.51}, 13);
    scene.origin = {middle.x - size.width() / 2, middle.y - size.height() / 2};
    const auto& markers = scene.markers(size);
    QCOMPARE(markers.size(), std::size_t(4));
    const auto start = std::ranges::find(markers, 0, &kolvanto::ui::MapMarker::first);
    const auto last = std::ranges::find(markers, 3, &kolvanto::ui::MapMarker::first);
    QVERIFY(start != markers.end() && last != markers.end());
    QVERIFY(start->raised);
    QVERIFY(!last->raised);
    QVERIFY(!start->badge.intersects(last->badge));
    QVERIFY(last->badge.contains(scene.pointPosition(3)));
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    scene.draw(painter, size);
    painter.end();
    QVERIFY(near(image.pixelColor((start->badge.center() + QPointF(0, 6)).toPoint()),
                 kolvanto::ui::reasonColour(PointReason::Start), 8));
    QVERIFY(near(image.pixelColor((last->badge.center() + QPointF(0, 6)).toPoint()),
                 kolvanto::ui::reasonColour(PointReason::Stop), 8));
    QCOMPARE(scene.pointAt(start->badge.center(), size), 0);
    QCOMPARE(scene.pointAt(last->badge.center(), size), 3);
    // Alone, it stays on its place.
    scene.setPoints({points[0], points[1], points[2]});
    QVERIFY(!std::ranges::find(scene.markers(size), 0, &kolvanto::ui::MapMarker::first)->raised);
}

// The legend keeps clear of the grid's labels along the top and left edges and of the markers:
// the drive's markers fill the left and the top right, so it goes to the bottom right.
void MapTest::legendCoversNoLabelAndNoMarker()
{
    MapView* view = openMap("[Karte]\r\nTiles=0\r\nWidth=640\r\nHeight=480\r\n");
    QVERIFY(view);
    view->image();
    const QRectF legend = view->legendBox();
    QVERIFY(!legend.isEmpty());
    QVERIFY(legend.top() >= 14);                // below the longitudes along the top
    QVERIFY(legend.left() > view->width() / 2); // far from the latitudes along the left edge
    QVERIFY(legend.right() < view->width());
    for (const auto& marker : view->markers())
        QVERIFY2(!legend.intersects(marker.badge), qPrintable(QString::number(marker.first + 1)));
    // Zoomed in on the end of the drive, markers in every corner or none: still below the top row.
    view->zoomAbout(2, view->pointPosition(static_cast<int>(view->points().size()) - 1));
    view->image();
    QVERIFY(view->legendBox().top() >= 14);
}

QTEST_MAIN(MapTest)
#include "tst_Map.moc"
