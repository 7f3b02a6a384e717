#include "ui/map/MapView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "ui/map/TileSource.h"

namespace kolvanto::ui {

namespace {

constexpr int kMaxTilesAtHand = 150;
constexpr int kWheelStep = 120; // one notch of a mouse wheel
constexpr int kClickSlop = 4;   // pixels a press may move and still be a click
constexpr int kFitMargin = 40;
constexpr int kMaxFitZoom = 17;

} // namespace

MapView::MapView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KarteAnsicht"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(200, 150);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scene.tiles = &m_tiles;
    m_scene.setFont(font());
}

void MapView::setTrack(const std::vector<route::TrackPoint>& track)
{
    m_scene.setTrack(track);
    fitTrack();
}

void MapView::setPoints(const std::vector<route::RoutePoint>& points)
{
    m_scene.setPoints(points);
    m_scene.selected = -1;
    if (!m_scene.hasTrack())
        fitTrack();
    update();
}

void MapView::setFitting(const route::FittingReport& fitting)
{
    m_scene.setFitting(fitting);
    update();
}

void MapView::setTileSource(TileSource* source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_scene.tilesShown = source != nullptr;
    m_scene.attribution = source ? source->attribution() : QString();
    m_tiles.clear();
    m_tileOrder.clear();
    if (m_source)
        connect(m_source, &TileSource::tileReady, this, &MapView::keepTile);
    viewChanged();
}

void MapView::setSelectedPoint(int index, bool bringIntoView)
{
    if (index < -1 || index >= static_cast<int>(m_scene.points().size()))
        index = -1;
    m_scene.selected = index;
    if (index >= 0 && bringIntoView) {
        const QPointF at = pointPosition(index);
        const QRectF inner = QRectF(rect()).adjusted(kFitMargin, kFitMargin, -kFitMargin, -kFitMargin);
        if (!inner.contains(at)) {
            centreOn(QPointF(at.x() + m_scene.origin.x, at.y() + m_scene.origin.y));
            m_fitted = false;
        }
    }
    viewChanged();
}

void MapView::zoomAbout(int steps, QPointF position)
{
    const int zoom = std::clamp(m_scene.zoom + steps, core::kMinZoom + 1, core::kMaxZoom);
    if (zoom == m_scene.zoom)
        return;
    const double scale = std::ldexp(1.0, zoom - m_scene.zoom);
    const double worldX = (m_scene.origin.x + position.x()) * scale;
    const double worldY = (m_scene.origin.y + position.y()) * scale;
    m_scene.zoom = zoom;
    m_scene.origin = {worldX - position.x(), worldY - position.y()};
    m_fitted = false;
    viewChanged();
}

void MapView::fitTrack()
{
    if (width() <= 0 || height() <= 0 || !isVisible()) {
        m_fitPending = true;
        return;
    }
    m_fitPending = false;
    m_fitted = true;
    core::WorldPoint topLeft;
    core::WorldPoint bottomRight;
    if (!m_scene.bounds(topLeft, bottomRight)) {
        m_scene.zoom = 2;
        centreOn(QPointF(core::worldSize(2) / 2, core::worldSize(2) / 2));
        viewChanged();
        return;
    }
    const int zoom = core::zoomToFit(topLeft, bottomRight, width() - 2.0 * kFitMargin, height() - 2.0 * kFitMargin);
    m_scene.zoom = std::clamp(zoom, core::kMinZoom + 1, kMaxFitZoom);
    const double scale = std::ldexp(1.0, m_scene.zoom);
    centreOn(QPointF((topLeft.x + bottomRight.x) / 2 * scale, (topLeft.y + bottomRight.y) / 2 * scale));
    viewChanged();
}

void MapView::panBy(QPointF pixels)
{
    m_scene.origin = {m_scene.origin.x - pixels.x(), m_scene.origin.y - pixels.y()};
    m_fitted = false;
    viewChanged();
}

QPointF MapView::viewPosition(double latitude, double longitude) const
{
    return m_scene.viewPosition(core::project({latitude, longitude}, 0));
}

QImage MapView::image()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    m_scene.draw(painter, QSizeF(size()));
    return image;
}

void MapView::centreOn(QPointF worldAtZoom)
{
    m_scene.origin = {worldAtZoom.x() - width() / 2.0, worldAtZoom.y() - height() / 2.0};
}

void MapView::viewChanged()
{
    requestTiles();
    update();
}

// The tiles in view that are not at hand, those nearest the middle first.
void MapView::requestTiles()
{
    if (!m_source || !isVisible())
        return;
    const core::TileRange range = core::visibleTiles(m_scene.origin, width(), height(), m_scene.zoom);
    const double middleX = (m_scene.origin.x + width() / 2.0) / core::kTileSize;
    const double middleY = (m_scene.origin.y + height() / 2.0) / core::kTileSize;
    std::vector<std::pair<double, core::TileId>> byDistance;
    for (int y = range.firstY; y <= range.lastY; ++y)
        for (int x = range.firstX; x <= range.lastX; ++x) {
            const core::TileId tile{m_scene.zoom, core::wrappedTileX(x, m_scene.zoom), y};
            if (!m_tiles.contains(MapScene::tileKey(tile)))
                byDistance.emplace_back(std::hypot(x + 0.5 - middleX, y + 0.5 - middleY), tile);
        }
    std::ranges::stable_sort(byDistance, {}, &std::pair<double, core::TileId>::first);
    QList<core::TileId> wanted;
    for (const auto& entry : byDistance)
        if (!wanted.contains(entry.second))
            wanted.append(entry.second);
    m_source->want(wanted);
}

void MapView::keepTile(const core::TileId& tile, const QImage& image)
{
    const quint64 key = MapScene::tileKey(tile);
    if (!m_tiles.contains(key))
        m_tileOrder.append(key);
    m_tiles.insert(key, image);
    while (m_tileOrder.size() > kMaxTilesAtHand)
        m_tiles.remove(m_tileOrder.takeFirst());
    if (tile.zoom == m_scene.zoom)
        update();
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_scene.draw(painter, QSizeF(size()));
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fitPending || m_fitted)
        fitTrack();
    else
        viewChanged();
}

void MapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_fitPending)
        fitTrack();
    else
        viewChanged();
}

void MapView::wheelEvent(QWheelEvent* event)
{
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / kWheelStep;
    m_wheelRemainder -= steps * kWheelStep;
    if (steps != 0)
        zoomAbout(steps, event->position());
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const QPointF about = rect().contains(pointer) ? QPointF(pointer) : QPointF(rect().center());
    switch (event->key()) {
    case Qt::Key_Plus:
        zoomAbout(1, about);
        break;
    case Qt::Key_Minus:
        zoomAbout(-1, about);
        break;
    case Qt::Key_Home:
        fitTrack();
        break;
    case Qt::Key_Left:
        panBy({width() / 4.0, 0});
        break;
    case Qt::Key_Right:
        panBy({-width() / 4.0, 0});
        break;
    case Qt::Key_Up:
        panBy({0, height() / 4.0});
        break;
    case Qt::Key_Down:
        panBy({0, -height() / 4.0});
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressAt = event->position().toPoint();
    m_lastDrag = event->position();
    m_dragging = false;
    setFocus(Qt::MouseFocusReason);
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (!m_dragging && (event->position().toPoint() - m_pressAt).manhattanLength() <= kClickSlop)
        return;
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    panBy(event->position() - m_lastDrag);
    m_lastDrag = event->position();
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    unsetCursor();
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    const MapMarker* marker = m_scene.markerAt(event->position(), QSizeF(size()));
    if (!marker)
        return;
    if (marker->isGroup())
        return openGroup(marker->group);
    const int index = marker->first;
    setSelectedPoint(index, false);
    emit pointClicked(index);
}

// Zooms so that the group's points fill the view; at the deepest zoom, where they still lie on one
// another, each click picks the next of them.
void MapView::openGroup(int group)
{
    const PointGroup members = m_scene.groups(m_scene.zoom).at(static_cast<std::size_t>(group));
    if (m_scene.zoom >= core::kMaxZoom) {
        const auto current = std::ranges::find(members.members, m_scene.selected);
        const int next = current == members.members.end() || current + 1 == members.members.end()
                             ? members.members.front()
                             : *(current + 1);
        setSelectedPoint(next, false);
        emit pointClicked(next);
        return;
    }
    const int fit = core::zoomToFit(members.low, members.high, width() - 2.0 * kFitMargin, height() - 2.0 * kFitMargin);
    m_scene.zoom = std::clamp(fit, m_scene.zoom + 1, core::kMaxZoom);
    m_fitted = false;
    const double scale = std::ldexp(1.0, m_scene.zoom);
    centreOn(QPointF((members.low.x + members.high.x) / 2 * scale, (members.low.y + members.high.y) / 2 * scale));
    viewChanged();
}

void MapView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_scene.setFont(font());
        update();
    }
}

} // namespace kolvanto::ui
