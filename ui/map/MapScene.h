#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <map>
#include <vector>

#include "core/MapProjection.h"
#include "route/MapPoints.h"
#include "route/RouteRun.h"

class QPainter;

namespace kolvanto::ui {

// The colour of the markers of each reason, and its name in the legend.
QColor reasonColour(route::PointReason reason);
QString reasonName(route::PointReason reason);

// One marker as the map draws it: a single point, or a group of points whose markers would
// overlap at the zoom (a stop, a tight turn), which shows how many points it holds and the range
// of their numbers and opens up as the map is zoomed in.
struct MapMarker {
    int first = 0;            // index of its point, of a group its smallest
    int last = 0;             // of a group its largest index
    int count = 1;            // points it stands for
    int group = -1;           // of a group its place in MapScene::groups(zoom); -1 for a single point
    QPointF at;               // the place it marks, view pixels
    QRectF badge;             // where it is drawn, view pixels
    QRectF bubble;            // of a numbered group: the count on its top right corner
    bool raised = false;      // the start marker drawn beside its place (above where there is room), with a stem to it
    bool highlighted = false; // the highlighted point, drawn last with its ring

    bool isGroup() const { return count > 1; }
    // All it covers: the badge and its bubble.
    QRectF footprint() const { return bubble.isEmpty() ? badge : badge.united(bubble); }
};

// The points whose markers lie close together at one zoom, gathered into one marker.
struct PointGroup {
    core::WorldPoint anchor;    // zoom-0 world pixels: the place of its first point, where it is drawn
    core::WorldPoint low, high; // the box around its points, zoom 0
    int first = 0, last = 0, count = 0;
    std::vector<int> members; // indices in order, only when it holds more than one point
};

// What the map draws and the view it draws it in: the track and the points projected once (world
// pixels at zoom 0), the tiles at hand, and the zoom with the world pixel at the view's top left.
// Pure drawing: no widget, so that a benchmark or a test can draw into any image.
class MapScene {
public:
    void setTrack(const std::vector<route::TrackPoint>& track);
    void setPoints(const std::vector<route::RoutePoint>& points);
    const std::vector<route::RoutePoint>& points() const { return m_points; }
    bool hasTrack() const { return !m_track.empty(); }
    // What the route fitting did: the points the budget removed show as small grey rings, the
    // fixes left out as grey crosses (and the track line passes them by), and the track of each
    // part in the other of two colours, from the fix of the part's first point on.
    void setFitting(const route::FittingReport& fitting);

    int zoom = 10;
    core::WorldPoint origin; // world pixel at zoom at the view's top left
    int selected = -1;       // index of the highlighted point, or -1
    bool tilesShown = false; // tiles are on: draw them, and their attribution while any is in view
    QString attribution;     // the tile source's, in the bottom right corner

    // Tiles at hand, by key (see tileKey).
    QHash<quint64, QImage>* tiles = nullptr;
    static quint64 tileKey(const core::TileId& tile);

    // The font the texts are derived from (the view's).
    void setFont(const QFont& font);

    // Draws everything into a view of that size.
    void draw(QPainter& painter, QSizeF size);
    // Only the track line (for the benchmark).
    void drawTrack(QPainter& painter, QSizeF size);

    // The view position of a place, and of a point.
    QPointF viewPosition(core::WorldPoint zoomZero) const;
    QPointF pointPosition(int index) const;
    // The markers in view as they are drawn into a view of that size, bottom first; the
    // highlighted point, when in view, is the last one, alone.
    const std::vector<MapMarker>& markers(QSizeF size);
    // The marker under the view position, the topmost; nullptr when there is none.
    const MapMarker* markerAt(QPointF position, QSizeF size);
    // The point whose single marker is under the view position (the highlighted one first); -1
    // when there is none or a group marker is there.
    int pointAt(QPointF position, QSizeF size);
    // The groups of points at the zoom: every point except the start, in index order, joins the
    // nearest group whose marker its own would overlap, else begins a new group at its place; a
    // group that grows (a longer number range) takes in the groups it then overlaps. No two
    // markers of the result overlap. Ordered by their first points.
    const std::vector<PointGroup>& groups(int atZoom);
    // The box (zoom-0 world pixels) around the track and the points; false when both are empty.
    bool bounds(core::WorldPoint& topLeft, core::WorldPoint& bottomRight) const;

    // The track's colours: the first part's (and a route's without parts), then the second's; the
    // parts after them take turns.
    static QColor trackColour(int part);
    // The grey of the removed points' rings and the left-out fixes' crosses.
    static QColor fittingGrey();

    // Marker sizes: with many markers in view they shrink to dots without numbers.
    static constexpr int kMarkerRadius = 9;
    static constexpr int kDotRadius = 3;
    static constexpr int kGroupDotRadius = 5;
    static constexpr int kMaxNumberedMarkers = 400;
    // Where the legend was last drawn (view pixels); empty when it was not.
    QRectF legendBox() const { return m_legendBox; }
    // Whether the attribution was drawn the last time.
    bool attributionDrawn() const { return m_attributionDrawn; }

private:
    // One line of the track: a part's fixes in order, the left-out ones passed by.
    struct TrackLine {
        int part = 0;
        std::vector<core::WorldPoint> points; // zoom 0
    };
    void buildTrackLines();
    const std::vector<std::vector<core::WorldPoint>>& thinned();
    void drawLine(QPainter& painter, QSizeF size, const std::vector<core::WorldPoint>& line, const QColor& colour);
    void drawFitting(QPainter& painter, QSizeF size) const;
    void drawBackground(QPainter& painter, QSizeF size) const;
    void drawGrid(QPainter& painter, QSizeF size) const;
    bool drawTiles(QPainter& painter, QSizeF size) const;
    void drawMarkers(QPainter& painter, QSizeF size);
    void drawLegend(QPainter& painter, QSizeF size);
    void drawScaleBar(QPainter& painter, QSizeF size) const;
    QRectF attributionBox(QSizeF size) const;
    void drawAttribution(QPainter& painter, QSizeF size) const;
    QFont markerFont() const;
    QFont countFont() const;
    void measure();
    // What a marker covers around its place (view pixels relative to it): a single point's badge,
    // a group's badge with its count bubble.
    QRectF singleBadge(int index) const;
    QRectF groupBadge(int first, int last) const;
    QRectF countBubble(const QRectF& badge, int count) const;
    void layOutMarkers(QSizeF size);

    QFont m_font;
    std::vector<core::WorldPoint> m_track; // every fix, zoom 0
    std::vector<int> m_trackLogLines;      // the log line of each
    // The lines drawn where the fitting splits or thins the track; empty: m_track as one line.
    std::vector<TrackLine> m_trackLines;
    std::map<int, std::vector<std::vector<core::WorldPoint>>> m_thinned; // by zoom, one per line
    std::vector<int> m_leftOutLogLines;                                  // sorted
    std::vector<int> m_partStarts;                                       // sorted
    std::vector<core::WorldPoint> m_removedPixels;                       // zoom 0
    std::vector<core::WorldPoint> m_leftOutPixels;                       // zoom 0
    std::vector<route::RoutePoint> m_points;
    std::vector<core::WorldPoint> m_pointPixels;     // zoom 0
    std::vector<int> m_starts;                       // the start points, never grouped
    std::map<int, std::vector<PointGroup>> m_groups; // by zoom
    // Widths of numbers of 1 to 10 digits in the marker font and the count font, and of the dash.
    std::array<double, 11> m_digitsWidth{};
    std::array<double, 11> m_countDigitsWidth{};
    double m_dashWidth = 0;
    double m_countHeight = 0;
    bool m_measured = false;

    // The markers as last laid out, and what they were laid out for.
    std::vector<MapMarker> m_markers;
    bool m_markersNumbered = true;
    struct LayoutKey {
        int zoom = -1;
        core::WorldPoint origin;
        QSizeF size;
        int selected = -1;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey m_layoutKey;
    bool m_layoutValid = false;
    QRectF m_legendBox;
    bool m_attributionDrawn = false;
};

} // namespace kolvanto::ui
