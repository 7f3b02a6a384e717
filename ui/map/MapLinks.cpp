#include "ui/map/MapLinks.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "settings/Settings.h"
#include "ui/main/MemoArea.h"
#include "ui/map/MapView.h"
#include "ui/map/MapWindow.h"
#include "ui/map/NetworkTileSource.h"
#include "ui/map/TileUrlTemplate.h"
#include "ui/map/WindowPlace.h"
#include "ui/text/FittingText.h"
#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"

namespace kolvanto::ui {

namespace {

constexpr int kTrackDelayMs = 150;

// Selects the whole line of the memo and scrolls it into view; a line the memo does not have
// changes nothing.
void selectLine(MemoEdit& memo, int line)
{
    if (line < 0 || line >= memo.lineCount())
        return;
    memo.selectLine(line);
    memo.ensureCaretVisible();
}

} // namespace

MapLinks::MapLinks(MemoArea& memos, const core::RunOptions& options, DialogSeam& dialogs, QWidget& mainWindow)
    : QObject(&mainWindow), m_memos(memos), m_options(options), m_dialogs(dialogs), m_mainWindow(mainWindow)
{
    m_trackTimer.setSingleShot(true);
    m_trackTimer.setInterval(kTrackDelayMs);
    connect(&m_trackTimer, &QTimer::timeout, this, &MapLinks::updateTrack);
    connect(m_memos.logMemo(), &MemoEdit::textChanged, this, &MapLinks::logChanged);
    connect(m_memos.listingMemo(), &MemoEdit::cursorPositionChanged, this, &MapLinks::listingCaretMoved);
}

void MapLinks::applySettings(const settings::Settings& settings)
{
    m_tileUrl = fromCp1252(settings.tileUrl);
    m_tileAttribution = fromCp1252(settings.tileAttribution);
    m_tilesOn = settings.showTiles;
    m_geometry = QRect(settings.mapLeft, settings.mapTop, settings.mapWidth, settings.mapHeight);
    // The default place, written by every program that never showed the map, is no place of the
    // user's: the window goes beside the main window instead.
    const settings::Settings defaults;
    m_placed = settings.mapLeft != defaults.mapLeft || settings.mapTop != defaults.mapTop;
    if (m_window)
        placeWindow(m_geometry);
}

void MapLinks::storeSettings(settings::Settings& settings) const
{
    const QRect geometry = m_window ? m_window->geometry() : m_geometry;
    settings.tileUrl = toCp1252Lossy(m_tileUrl);
    settings.tileAttribution = toCp1252Lossy(m_tileAttribution);
    settings.showTiles = m_tilesOn;
    settings.mapLeft = geometry.left();
    settings.mapTop = geometry.top();
    settings.mapWidth = geometry.width();
    settings.mapHeight = geometry.height();
}

void MapLinks::showWindow()
{
    if (!m_window)
        makeWindow();
    // Each time it appears: screens may have come and gone while it was hidden.
    if (!m_window->isVisible())
        placeWindow(m_window->testAttribute(Qt::WA_WState_Created) ? m_window->geometry() : m_geometry);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (m_trackStale)
        updateTrack();
}

// Before the window is shown: beside the main window the first time, else where it was, on a
// screen. Places are the windows' outer rectangles; until the map window has been framed, the main
// window's frame stands in for its own.
void MapLinks::placeWindow(QRect inner)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QRect mainInner = m_mainWindow.geometry();
    const QRect mainOuter = m_mainWindow.frameGeometry();
    const QMargins frame(mainInner.left() - mainOuter.left(), mainInner.top() - mainOuter.top(),
                         mainOuter.right() - mainInner.right(), mainOuter.bottom() - mainInner.bottom());
    if (!m_placed) {
        inner = placeBeside(mainOuter, inner.marginsAdded(frame).size(), screens).marginsRemoved(frame);
        m_placed = true;
    } else {
        inner = ontoScreen(inner.marginsAdded(frame), screens).marginsRemoved(frame);
    }
    m_geometry = inner;
    m_window->setGeometry(inner);
}

MapWindow* MapLinks::window() const
{
    return m_window;
}

void MapLinks::closeWindow()
{
    if (m_window) {
        m_geometry = m_window->geometry();
        m_window->close();
    }
}

void MapLinks::makeWindow()
{
    m_window = new MapWindow(m_dialogs, &m_mainWindow);
    MapView* view = m_window->view();
    // Tiles only when switched on and with a usable template; else the plain map, without a word.
    if (const std::optional<TileUrlTemplate> urls = TileUrlTemplate::parse(m_tileUrl); m_tilesOn && urls) {
        auto* source = new NetworkTileSource(*urls, {}, m_window);
        source->setAttribution(m_tileAttribution);
        view->setTileSource(source);
    }
    view->setFitting(m_fitting);
    view->setPoints(m_points);
    m_window->setStatusText(fittingText(m_fitting, true));
    connect(view, &MapView::pointClicked, this, &MapLinks::pointClicked);
}

void MapLinks::setPoints(const std::vector<route::RoutePoint>& points)
{
    m_points = points;
    m_pointOfLine.clear();
    for (std::size_t i = 0; i < m_points.size(); ++i)
        m_pointOfLine.insert(m_points[i].listingLine, static_cast<int>(i));
    if (m_window)
        m_window->view()->setPoints(m_points);
}

void MapLinks::setFitting(const route::FittingReport& fitting)
{
    m_fitting = fitting;
    if (m_window) {
        m_window->view()->setFitting(m_fitting);
        m_window->setStatusText(fittingText(m_fitting, true));
    }
}

void MapLinks::logChanged()
{
    m_trackStale = true;
    if (m_window && m_window->isVisible())
        m_trackTimer.start();
}

void MapLinks::clearRoute()
{
    setFitting({});
    setPoints({});
    if (m_window)
        m_window->view()->setTrack({});
    logChanged();
}

void MapLinks::updateTrack()
{
    m_trackTimer.stop();
    if (!m_window)
        return;
    m_trackStale = false;
    const std::vector<std::string_view> lines = route::splitLines(m_memos.logBytes());
    m_window->view()->setTrack(route::logTrack(lines, m_options));
}

void MapLinks::listingCaretMoved()
{
    if (!m_window)
        return;
    const int line = m_memos.listingMemo()->caret().line;
    m_window->view()->setSelectedPoint(m_pointOfLine.value(line, -1), true);
}

// As the find function does: the log memo takes the focus with the line selected and in view.
void MapLinks::pointClicked(int index)
{
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return;
    const route::RoutePoint& point = m_points[static_cast<std::size_t>(index)];
    selectLine(*m_memos.listingMemo(), point.listingLine);
    MemoEdit& log = *m_memos.logMemo();
    if (!log.isEnabled())
        return;
    log.setFocus(Qt::OtherFocusReason);
    selectLine(log, point.logLine);
}

} // namespace kolvanto::ui
