#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "ui/map/MapScene.h"
#include "ui/map/TileSource.h"

namespace kolvanto::ui {

// The map: draws a MapScene and lets the user move it. The wheel and the keys + and - zoom about
// the pointer (about the middle when the pointer is outside), dragging pans, Home fits the track
// and its points into view, a click on a marker reports that point; a click on a group marker
// zooms in until its points stand apart, and where they never do (at the deepest zoom) it
// reports them one after the other.
class MapView : public QWidget {
    Q_OBJECT

public:
    explicit MapView(QWidget* parent = nullptr);

    void setTrack(const std::vector<route::TrackPoint>& track);
    void setPoints(const std::vector<route::RoutePoint>& points);
    const std::vector<route::RoutePoint>& points() const { return m_scene.points(); }
    // What the route fitting did (see MapScene::setFitting).
    void setFitting(const route::FittingReport& fitting);
    bool hasTrack() const { return m_scene.hasTrack(); }

    // The background tiles, with the source's attribution; nullptr: the plain background with its
    // grid, and no attribution.
    void setTileSource(TileSource* source);
    bool showsTiles() const { return m_source != nullptr; }
    QString attribution() const { return m_scene.attribution; }
    // Whether the last drawing showed the attribution (tiles are in view).
    bool attributionShown() const { return m_scene.attributionDrawn(); }
    int tilesAtHand() const { return static_cast<int>(m_tiles.size()); }

    // Highlights the point (-1: none) and, when asked, moves the map so that it is in view.
    void setSelectedPoint(int index, bool bringIntoView);
    int selectedPoint() const { return m_scene.selected; }

    int zoom() const { return m_scene.zoom; }
    // Zooms by steps (positive: in) keeping the world point under the view position in place.
    void zoomAbout(int steps, QPointF position);
    void zoomIn() { zoomAbout(1, rect().center()); }
    void zoomOut() { zoomAbout(-1, rect().center()); }
    // Shows the whole track and every point as large as the view allows.
    void fitTrack();
    // Moves the view by pixels.
    void panBy(QPointF pixels);

    // Where a place or a point lies in the view, in widget pixels.
    QPointF viewPosition(double latitude, double longitude) const;
    QPointF pointPosition(int index) const { return m_scene.pointPosition(index); }
    // The markers as drawn now (groups, single points, the start, the highlighted point).
    const std::vector<MapMarker>& markers() { return m_scene.markers(QSizeF(size())); }
    // Where the legend was last drawn.
    QRectF legendBox() const { return m_scene.legendBox(); }

    // The view as it stands, as an image of the widget's size.
    QImage image();

signals:
    // The user clicked the marker of that point.
    void pointClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void viewChanged();
    void requestTiles();
    void keepTile(const core::TileId& tile, const QImage& image);
    void centreOn(QPointF worldAtZoom);
    void openGroup(int group);

    MapScene m_scene;
    QPointer<TileSource> m_source;
    QHash<quint64, QImage> m_tiles; // tiles at hand, the most recent 150
    QList<quint64> m_tileOrder;     // oldest first
    bool m_fitPending = true;       // fit once the view has its size
    bool m_fitted = false; // the view shows the whole track as fitted, not moved since: fitted again on resizing
    int m_wheelRemainder = 0;
    QPoint m_pressAt;
    QPointF m_lastDrag;
    bool m_dragging = false;
};

} // namespace kolvanto::ui
