#include <QAction>
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "core/Version.h"
#include "support/NmeaLines.h"
#include "support/TileServer.h"
#include "support/WindowFixture.h"
#include "ui/map/MapLinks.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapView.h"
#include "ui/map/MapWindow.h"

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

// A drive at 36 km/h with a fix every 10 s: 3.5 km north, then 2.5 km east. The default rules
// give the start, a point every 1000 m and one at the corner.
QStringList drive(const QString& talker = QStringLiteral("GP"))
{
    QStringList lines;
    double lat = 48.10;
    double lon = 11.50;
    const double step = 100.0 / 111120.0;
    for (int i = 0; i < 60; ++i) {
        const bool east = i >= 35;
        const QString time = QStringLiteral("10%1%2")
                                 .arg(i * 10 / 60, 2, 10, QLatin1Char('0'))
                                 .arg(i * 10 % 60, 2, 10, QLatin1Char('0'));
        lines << sentence(QStringLiteral("%1GGA,%2,%3,N,%4,E,1,08,0.9,500.0,M,46.9,M,,")
                              .arg(talker, time, nmeaDegrees(lat, 2), nmeaDegrees(lon, 3)));
        lines << sentence(QStringLiteral("%1VTG,%2,T,,M,,N,036.0,K,A").arg(talker, east ? "090.0" : "000.0"));
        if (east)
            lon += step / std::cos(lat * M_PI / 180.0);
        else
            lat += step;
    }
    return lines;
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

QTEST_MAIN(MapTest)
#include "tst_Map.moc"
