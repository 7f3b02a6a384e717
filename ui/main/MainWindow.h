#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

#include "core/GpsFix.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "settings/ProgramFiles.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/WindowActions.h"

class QLabel;
class QSplitter;

namespace kolvanto::ui {

class AboutDialog;
class EditActionRouter;
class FileActions;
class FormatMenu;
class HelpWindow;
class MapLinks;
class MemoArea;
class MemoPrinter;
class RouteRunner;
class RulePanel;
class WindowSettings;

// The main window: the log and the route listing side by side, the rule panel below them, menus,
// tool bar and status bar. It owns the program's one current fix and run options and the seam
// through which every modal box and dialog appears, and wires its parts together.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // programDir: the folder of the program file, where Kolvanto.Ini and the manual lie.
    MainWindow(const QString& programDir, std::unique_ptr<DialogSeam> dialogs, QWidget* parent = nullptr);
    // files: where the settings file and the manual are (settings::findProgramFiles).
    MainWindow(const settings::ProgramFiles& files, std::unique_ptr<DialogSeam> dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    core::RunOptions& runOptions() { return m_options; }
    DialogSeam& dialogs() { return *m_dialogs; }
    QString programDir() const { return m_programDir; }
    const settings::ProgramFiles& programFiles() const { return m_programFiles; }
    // Where the settings are written.
    QString settingsPath() const;

    // The load action's work once a file is chosen (also for a file named on the command line).
    // False when the file could not be read (its box was shown) or the load was cancelled.
    bool loadLogFile(const QString& path);
    // The same for a name as the file system holds it, byte for byte (the command line's).
    bool loadLocalFile(const QByteArray& localPath);

    // The window's parts.
    const WindowActions& actions() const { return m_actions; }
    MemoArea& memos() const { return *m_memos; }
    RulePanel& rulePanel() const { return *m_rulePanel; }
    FileActions& files() const { return *m_files; }
    FormatMenu& formatMenu() const { return *m_formatMenu; }
    RouteRunner& routeRunner() const { return *m_routeRunner; }
    MapLinks& map() const { return *m_map; }

    void showManual();
    void showAbout();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createCentralArea();
    void createStatusBar();
    void applyStyle();
    void createWorkers();
    void connectParts();
    void setStartState();
    void createHelpWindows();
    void printCurrentMemo();

    // Shared state of the run, owned by the window for the program's whole life.
    core::GpsFix m_fix;
    core::RunOptions m_options;
    std::unique_ptr<DialogSeam> m_dialogs;
    settings::ProgramFiles m_programFiles;
    QString m_programDir;

    WindowActions m_actions;
    QSplitter* m_mainSplitter = nullptr;
    MemoArea* m_memos = nullptr;
    RulePanel* m_rulePanel = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_fittingText = nullptr;
    EditActionRouter* m_editRouter = nullptr;
    FileActions* m_files = nullptr;
    FormatMenu* m_formatMenu = nullptr;
    RouteRunner* m_routeRunner = nullptr;
    std::unique_ptr<MemoPrinter> m_printer;
    WindowSettings* m_settings = nullptr;
    MapLinks* m_map = nullptr;

    // The help window and the about dialog, created hidden after the window itself.
    HelpWindow* m_helpWindow = nullptr;
    AboutDialog* m_aboutDialog = nullptr;
};

} // namespace kolvanto::ui
