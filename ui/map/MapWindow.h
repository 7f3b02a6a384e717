#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QStatusBar;

namespace kolvanto::ui {

class DialogSeam;
class MapView;

// The window "Karte": the map with a tool bar to zoom, to fit the whole track and to save the view
// as a PNG picture, and a status bar that tells what the route fitting did (only after a run with
// a fitting switch on). Not modal; it stays open beside the main window until closed (Esc, Ctrl+W).
class MapWindow : public QWidget {
    Q_OBJECT

public:
    MapWindow(DialogSeam& dialogs, QWidget* parent = nullptr);

    MapView* view() const { return m_view; }

    // The status bar's text; an empty one hides the bar.
    void setStatusText(const QString& text);
    QString statusText() const;

    // The save dialog, then the view written there as PNG. A file that cannot be written gets the
    // error box and is left as it was.
    void saveImage();

private:
    DialogSeam& m_dialogs;
    MapView* m_view = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusText = nullptr;
};

} // namespace kolvanto::ui
