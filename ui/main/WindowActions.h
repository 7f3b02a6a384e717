#pragma once

#include <QKeySequence>
#include <QString>

#include <array>
#include <vector>

class QAction;
class QMainWindow;
class QToolBar;

namespace kolvanto::ui {

// What an edit action does to the focused text field.
enum class EditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

// The main window's actions with its menus and tool bar. Every action's shortcut works anywhere
// in the window; the actions come disabled where nothing can be done yet.
struct WindowActions {
    // Creates the actions, the menu bar and the tool bar of the window, in that order.
    static WindowActions create(QMainWindow& window);

    // "Datei"
    QAction* openLog = nullptr;
    QAction* saveRoute = nullptr;
    QAction* showMap = nullptr; // the map window
    QAction* print = nullptr;
    QAction* quit = nullptr;
    // "Bearbeiten"
    QAction* generateRoute = nullptr;
    QAction* undo = nullptr;
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* deleteSelection = nullptr;
    QAction* selectAll = nullptr;
    // "Optionen"
    std::vector<QAction*> formats; // Ausgabeformat: one item per output format, in the table's order
    QAction* pointInfo = nullptr;
    QAction* errorMessages = nullptr;
    QAction* gnssReading = nullptr; // the reading for today's receivers
    // "Hilfe"
    QAction* showManual = nullptr;
    QAction* showAbout = nullptr;

    QToolBar* toolBar = nullptr;

    // The edit actions with the command each one runs.
    std::array<std::pair<QAction*, EditCommand>, 6> editCommands() const;
};

} // namespace kolvanto::ui
