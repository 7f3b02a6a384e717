#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include <map>
#include <vector>

#include "core/MapProjection.h"
#include "route/MapPoints.h"

class QPainter;

namespace kolvanto::ui {

// The colour of the markers of each reason, and its name in the legend.
QColor reasonColour(route::PointReason reason);
QString reasonName(route::PointReason reason);

// The attribution of the standard tiles, shown whenever tiles are.
QString tileAttribution();

// What the map draws and the view it draws it in: the track and the points projected once (world
// pixels at zoom 0), the tiles at hand, and the zoom with the world pixel at the view's top left.
// Pure drawing: no widget, so that a benchmark or a test can draw into any image.
class MapScene {
public:
    void setTrack(const std::vector<route::TrackPoint>& track);
    void setPoints(const std::vector<route::RoutePoint>& points);
    const std::vector<route::RoutePoint>& points() const { return m_points; }
    bool hasTrack() const { return !m_track.empty(); }

    int zoom = 10;
    core::WorldPoint origin; // world pixel at zoom at the view's top left
    int selected = -1;       // index of the highlighted point, or -1
    bool tilesShown = false; // tiles are on: draw them and their attribution

    // Tiles at hand, by key (see tileKey).
    QHash<quint64, QImage>* tiles = nullptr;
    static quint64 tileKey(const core::TileId& tile);

    // Draws everything into a view of that size.
    void draw(QPainter& painter, QSizeF size);
    // Only the track line (for the benchmark).
    void drawTrack(QPainter& painter, QSizeF size);

    // The view position of a place, and of a point.
    QPointF viewPosition(core::WorldPoint zoomZero) const;
    QPointF pointPosition(int index) const;
    // The point whose marker is under the view position, the topmost (highlighted first); -1.
    int pointAt(QPointF position) const;
    // The box (zoom-0 world pixels) around the track and the points; false when both are empty.
    bool bounds(core::WorldPoint& topLeft, core::WorldPoint& bottomRight) const;

    // Marker sizes: with many markers in view they shrink to dots without numbers.
    static constexpr int kMarkerRadius = 9;
    static constexpr int kDotRadius = 3;
    static constexpr int kMaxNumberedMarkers = 400;

private:
    const std::vector<core::WorldPoint>& thinned();
    void drawBackground(QPainter& painter, QSizeF size) const;
    void drawGrid(QPainter& painter, QSizeF size) const;
    void drawTiles(QPainter& painter, QSizeF size) const;
    void drawMarkers(QPainter& painter, QSizeF size);
    void drawLegend(QPainter& painter) const;
    void drawScaleBar(QPainter& painter, QSizeF size) const;
    void drawAttribution(QPainter& painter, QSizeF size) const;
    bool numberedMarkers(QSizeF size) const;

    std::vector<core::WorldPoint> m_track;                  // zoom 0
    std::map<int, std::vector<core::WorldPoint>> m_thinned; // by zoom
    std::vector<route::RoutePoint> m_points;
    std::vector<core::WorldPoint> m_pointPixels; // zoom 0
    mutable int m_visibleMarkers = 0;
};

} // namespace kolvanto::ui
