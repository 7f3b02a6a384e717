#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <vector>

#include "route/MapPoints.h"
#include "route/RouteRun.h"

namespace kolvanto::core {
struct RunOptions;
}
namespace kolvanto::settings {
struct Settings;
}

namespace kolvanto::ui {

class DialogSeam;
class MapWindow;
class MemoArea;

// Ties the map window to the main window: it follows the log memo (the track of every valid fix,
// read as the reading setting says) and the runs (the route points), and links both ways: a click
// on a marker selects the point's listing line and its GGA line in the log; the caret on a listing
// line highlights that line's marker and brings it into view. The window is made when first shown;
// its settings ([Karte]) are kept here until then. It first opens beside the main window; a place
// kept in the settings is used, moved onto a screen when it no longer lies on one.
class MapLinks : public QObject {
    Q_OBJECT

public:
    MapLinks(MemoArea& memos, const core::RunOptions& options, DialogSeam& dialogs, QWidget& mainWindow);

    void applySettings(const settings::Settings& settings);
    void storeSettings(settings::Settings& settings) const;

    // Shows the map window (made at the first call) and brings it to the front.
    void showWindow();
    void closeWindow();
    // The window, once made; nullptr before.
    MapWindow* window() const;

    // The points of the run that made the listing now shown; a marker shows its point's place in the
    // route, counted from 1.
    void setPoints(const std::vector<route::RoutePoint>& points);
    // What the route fitting of that run did: drawn with its points, and told in the map
    // window's status bar when a fitting switch was on.
    void setFitting(const route::FittingReport& fitting);
    // The log or the way it is read changed: the track is read again (at once when the window is
    // shown, else when it next is).
    void logChanged();
    // The route shown belongs to a log that is gone (a new log replaces it, or a cancelled load
    // emptied the memos): its markers and its track go at once, and the track of the log the memo
    // holds now follows as logChanged reads it.
    void clearRoute();

private:
    void makeWindow();
    void placeWindow(QRect inner);
    void updateTrack();
    void listingCaretMoved();
    void pointClicked(int index);

    MemoArea& m_memos;
    const core::RunOptions& m_options;
    DialogSeam& m_dialogs;
    QWidget& m_mainWindow;
    QPointer<MapWindow> m_window;

    QString m_tileUrl;
    QString m_tileAttribution;
    bool m_tilesOn = true;
    QRect m_geometry{140, 120, 800, 600};
    // m_geometry is a place of the user's (read from the settings or left by the window), not the
    // default place that only stands for "beside the main window".
    bool m_placed = false;

    std::vector<route::RoutePoint> m_points;
    route::FittingReport m_fitting;
    QHash<int, int> m_pointOfLine; // listing line -> point index
    bool m_trackStale = true;
    QTimer m_trackTimer; // gathers the changes of typing into one reading
};

} // namespace kolvanto::ui
