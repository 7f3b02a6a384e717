#include "ui/map/MapScene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/TrackThinning.h"

namespace kolvanto::ui {

namespace {

const QColor kBackground(0xee, 0xf0, 0xf2);
const QColor kGridLine(0xc4, 0xc9, 0xcf);
const QColor kGridText(0x80, 0x86, 0x8c);
const QColor kTrack(0x1d, 0x2f, 0x6f);
const QColor kHighlight(0xff, 0xd4, 0x00);
// Points of the track line drawn with one call (see drawTrack).
constexpr std::size_t kTrackPiece = 32;

constexpr std::array kReasons{route::PointReason::Start, route::PointReason::Distance,
                              route::PointReason::Time,  route::PointReason::Direction,
                              route::PointReason::Stop,  route::PointReason::AllFixes};

// The degrees between grid lines: the smallest of these that leaves at least 90 pixels between them.
double gridStep(int zoom)
{
    const double pixelsPerDegree = core::worldSize(zoom) / 360.0;
    for (const double step : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0})
        if (step * pixelsPerDegree >= 90)
            return step;
    return 45.0;
}

QString degreeText(double degrees, double step)
{
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(degrees, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(',')) + QChar(0x00B0);
}

QString lengthText(double metres)
{
    return metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000) : QStringLiteral("%1 m").arg(metres);
}

} // namespace

QColor reasonColour(route::PointReason reason)
{
    switch (reason) {
    case route::PointReason::Start:
        return QColor(0x1e, 0x8c, 0x3a); // green
    case route::PointReason::Distance:
        return QColor(0x1f, 0x6f, 0xd1); // blue
    case route::PointReason::Time:
        return QColor(0x8e, 0x44, 0xad); // violet
    case route::PointReason::Direction:
        return QColor(0xe0, 0x7a, 0x10); // orange
    case route::PointReason::Stop:
        return QColor(0xc6, 0x28, 0x28); // red
    case route::PointReason::AllFixes:
        return QColor(0x00, 0x89, 0x7b); // teal
    }
    return Qt::black;
}

QString reasonName(route::PointReason reason)
{
    switch (reason) {
    case route::PointReason::Start:
        return QStringLiteral("Start");
    case route::PointReason::Distance:
        return QStringLiteral("Entfernung");
    case route::PointReason::Time:
        return QStringLiteral("Zeit");
    case route::PointReason::Direction:
        return QStringLiteral("Richtungswechsel");
    case route::PointReason::Stop:
        return QStringLiteral("Stopp");
    case route::PointReason::AllFixes:
        return QStringLiteral("Alle Positionen");
    }
    return {};
}

QString tileAttribution()
{
    return QStringLiteral("\u00A9 OpenStreetMap-Mitwirkende");
}

quint64 MapScene::tileKey(const core::TileId& tile)
{
    return (static_cast<quint64>(tile.zoom) << 56) | (static_cast<quint64>(tile.x) << 28) |
           static_cast<quint64>(tile.y);
}

void MapScene::setTrack(const std::vector<route::TrackPoint>& track)
{
    m_track.clear();
    m_track.reserve(track.size());
    for (const route::TrackPoint& point : track)
        m_track.push_back(core::project({point.latitude, point.longitude}, 0));
    m_thinned.clear();
}

void MapScene::setPoints(const std::vector<route::RoutePoint>& points)
{
    m_points = points;
    m_pointPixels.clear();
    for (const route::RoutePoint& point : points)
        m_pointPixels.push_back(core::project({point.latitude, point.longitude}, 0));
    if (selected >= static_cast<int>(m_points.size()))
        selected = -1;
}

const std::vector<core::WorldPoint>& MapScene::thinned()
{
    auto found = m_thinned.find(zoom);
    if (found == m_thinned.end()) {
        // A few zoom levels are kept; going back and forth between them costs nothing.
        if (m_thinned.size() >= 4)
            m_thinned.erase(m_thinned.begin());
        found = m_thinned.emplace(zoom, core::thinnedTrack(m_track, zoom)).first;
    }
    return found->second;
}

QPointF MapScene::viewPosition(core::WorldPoint zoomZero) const
{
    const double scale = std::ldexp(1.0, zoom);
    return {zoomZero.x * scale - origin.x, zoomZero.y * scale - origin.y};
}

QPointF MapScene::pointPosition(int index) const
{
    return viewPosition(m_pointPixels.at(static_cast<std::size_t>(index)));
}

int MapScene::pointAt(QPointF position) const
{
    const double radius = m_visibleMarkers > kMaxNumberedMarkers ? kDotRadius + 2 : kMarkerRadius + 1;
    if (selected >= 0 && QLineF(pointPosition(selected), position).length() <= radius + 3)
        return selected;
    for (int i = static_cast<int>(m_points.size()) - 1; i >= 0; --i)
        if (QLineF(pointPosition(i), position).length() <= radius)
            return i;
    return -1;
}

bool MapScene::bounds(core::WorldPoint& topLeft, core::WorldPoint& bottomRight) const
{
    if (m_track.empty() && m_pointPixels.empty())
        return false;
    topLeft = {1e9, 1e9};
    bottomRight = {-1e9, -1e9};
    for (const auto* list : {&m_track, &m_pointPixels})
        for (const core::WorldPoint& point : *list) {
            topLeft = {std::min(topLeft.x, point.x), std::min(topLeft.y, point.y)};
            bottomRight = {std::max(bottomRight.x, point.x), std::max(bottomRight.y, point.y)};
        }
    return true;
}

void MapScene::draw(QPainter& painter, QSizeF size)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawBackground(painter, size);
    if (tilesShown)
        drawTiles(painter, size);
    drawTrack(painter, size);
    drawMarkers(painter, size);
    drawLegend(painter);
    drawScaleBar(painter, size);
    if (tilesShown)
        drawAttribution(painter, size);
}

void MapScene::drawBackground(QPainter& painter, QSizeF size) const
{
    painter.fillRect(QRectF(QPointF(0, 0), size), kBackground);
    drawGrid(painter, size);
}

// Meridians and parallels every few degrees, labelled at the top and left edges.
void MapScene::drawGrid(QPainter& painter, QSizeF size) const
{
    const double step = gridStep(zoom);
    const core::LatLon topLeft = core::unproject(origin, zoom);
    const core::LatLon bottomRight = core::unproject({origin.x + size.width(), origin.y + size.height()}, zoom);
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    painter.setFont(font);
    for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude; lon += step) {
        const double x = core::project({0, lon}, zoom).x - origin.x;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        painter.setPen(kGridText);
        painter.drawText(QPointF(x + 3, 12), degreeText(lon, step));
    }
    for (double lat = std::ceil(bottomRight.latitude / step) * step; lat <= topLeft.latitude; lat += step) {
        const double y = core::project({lat, 0}, zoom).y - origin.y;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
        painter.setPen(kGridText);
        painter.drawText(QPointF(3, y - 3), degreeText(lat, step));
    }
}

void MapScene::drawTiles(QPainter& painter, QSizeF size) const
{
    if (!tiles)
        return;
    const core::TileRange range = core::visibleTiles(origin, size.width(), size.height(), zoom);
    for (int y = range.firstY; y <= range.lastY; ++y)
        for (int x = range.firstX; x <= range.lastX; ++x) {
            const int column = core::wrappedTileX(x, zoom);
            const QPointF at(x * double(core::kTileSize) - origin.x, y * double(core::kTileSize) - origin.y);
            const QRectF target(at, QSizeF(core::kTileSize, core::kTileSize));
            if (const auto found = tiles->constFind(tileKey({zoom, column, y})); found != tiles->constEnd()) {
                painter.drawImage(target, *found);
                continue;
            }
            // Until it arrives, the quarter of the tile one zoom level out stands in for it.
            const auto parent = tiles->constFind(tileKey({zoom - 1, column / 2, y / 2}));
            if (zoom > 0 && parent != tiles->constEnd()) {
                const double half = core::kTileSize / 2.0;
                painter.drawImage(target, *parent, QRectF((column % 2) * half, (y % 2) * half, half, half));
            }
        }
}

void MapScene::drawTrack(QPainter& painter, QSizeF size)
{
    const std::vector<core::WorldPoint>& line = thinned();
    const std::vector<core::PointRun> runs =
        core::visibleRuns(line, origin.x - 4, origin.y - 4, origin.x + size.width() + 4, origin.y + size.height() + 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Round joins and caps cost the drawing two to four times as much as bevelled joins and square
    // caps, which look the same on a line three pixels wide.
    painter.setPen(QPen(kTrack, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // Short pieces: a wide, smooth line is outlined and filled as one shape, and the cost of that
    // grows much faster than its length where a long track crosses itself again and again.
    QPolygonF piece;
    for (const core::PointRun& run : runs) {
        if (run.first == run.last) {
            painter.drawPoint(QPointF(line[run.first].x - origin.x, line[run.first].y - origin.y));
            continue;
        }
        for (std::size_t first = run.first; first < run.last; first += kTrackPiece) {
            const std::size_t last = std::min(run.last, first + kTrackPiece);
            piece.resize(static_cast<qsizetype>(last - first + 1));
            for (std::size_t i = first; i <= last; ++i)
                piece[static_cast<qsizetype>(i - first)] = QPointF(line[i].x - origin.x, line[i].y - origin.y);
            painter.drawPolyline(piece);
        }
    }
    painter.restore();
}

bool MapScene::numberedMarkers(QSizeF size) const
{
    const QRectF view(QPointF(-kMarkerRadius, -kMarkerRadius), size + QSizeF(2 * kMarkerRadius, 2 * kMarkerRadius));
    m_visibleMarkers = 0;
    for (std::size_t i = 0; i < m_pointPixels.size(); ++i)
        if (view.contains(viewPosition(m_pointPixels[i])))
            ++m_visibleMarkers;
    return m_visibleMarkers <= kMaxNumberedMarkers;
}

void MapScene::drawMarkers(QPainter& painter, QSizeF size)
{
    const bool numbered = numberedMarkers(size);
    const QRectF view(QPointF(-20, -20), size + QSizeF(40, 40));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPointSizeF(7);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    auto drawOne = [&](int index, bool highlighted) {
        const QPointF at = pointPosition(index);
        if (!view.contains(at))
            return;
        const QColor colour = reasonColour(m_points[static_cast<std::size_t>(index)].reason);
        if (!numbered && !highlighted) {
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(colour);
            painter.drawEllipse(at, kDotRadius, kDotRadius);
            return;
        }
        const QString number = QString::number(index + 1);
        const double width = std::max(2.0 * kMarkerRadius, metrics.horizontalAdvance(number) + 8);
        const QRectF badge(at.x() - width / 2, at.y() - kMarkerRadius, width, 2.0 * kMarkerRadius);
        if (highlighted) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(kHighlight);
            painter.drawRoundedRect(badge.adjusted(-4, -4, 4, 4), kMarkerRadius + 4, kMarkerRadius + 4);
        }
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        painter.drawRoundedRect(badge, kMarkerRadius, kMarkerRadius);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, number);
    };
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i)
        if (i != selected)
            drawOne(i, false);
    if (selected >= 0)
        drawOne(selected, true);
    painter.restore();
}

// The reasons of the points at hand, each with its colour, in the top left corner.
void MapScene::drawLegend(QPainter& painter) const
{
    std::vector<route::PointReason> shown;
    for (const route::PointReason reason : kReasons)
        if (std::ranges::any_of(m_points, [reason](const route::RoutePoint& p) { return p.reason == reason; }))
            shown.push_back(reason);
    if (shown.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPointSizeF(8.5);
    font.setBold(false);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double textWidth = 0;
    for (const route::PointReason reason : shown)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(reasonName(reason)));
    const double row = std::max(16.0, metrics.height() + 2);
    const QRectF box(8, 22, textWidth + 34, row * static_cast<double>(shown.size()) + 8);
    painter.setPen(QPen(QColor(0x90, 0x96, 0x9c), 1));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(box, 4, 4);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double y = box.top() + 4 + row * static_cast<double>(i);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(reasonColour(shown[i]));
        painter.drawEllipse(QPointF(box.left() + 12, y + row / 2), 6, 6);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(box.left() + 24, y, textWidth + 8, row), Qt::AlignVCenter | Qt::AlignLeft,
                         reasonName(shown[i]));
    }
    painter.restore();
}

// A bar of a round length of at most 120 pixels, measured at the view's middle latitude.
void MapScene::drawScaleBar(QPainter& painter, QSizeF size) const
{
    const double latitude = core::unproject({origin.x, origin.y + size.height() / 2}, zoom).latitude;
    const double metresPerPixel = core::metresPerPixel(latitude, zoom);
    const double metres = core::niceScaleLength(120 * metresPerPixel);
    if (metres <= 0)
        return;
    const double pixels = metres / metresPerPixel;
    const QPointF left(10, size.height() - 12);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(left.x() - 4, left.y() - 18, pixels + 8, 24), QColor(255, 255, 255, 200));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(left, left + QPointF(pixels, 0));
    painter.drawLine(left, left + QPointF(0, -6));
    painter.drawLine(left + QPointF(pixels, 0), left + QPointF(pixels, -6));
    QFont font = painter.font();
    font.setPointSizeF(8);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QPointF(left.x() + 4, left.y() - 6), lengthText(metres));
    painter.restore();
}

void MapScene::drawAttribution(QPainter& painter, QSizeF size) const
{
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(7.5);
    font.setBold(false);
    painter.setFont(font);
    const QString text = tileAttribution();
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text) + 8;
    const QRectF box(size.width() - width, size.height() - metrics.height() - 4, width, metrics.height() + 4);
    painter.fillRect(box, QColor(255, 255, 255, 200));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace kolvanto::ui
