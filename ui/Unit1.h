#pragma once

#include <QMainWindow>
#include <QMetaObject>
#include <QRect>
#include <QString>

#include <memory>
#include <string>

#include "core/GpsFix.h"
#include "core/RunOptions.h"
#include "core/RuleSettings.h"
#include "ui/DialogSeam.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSplitter;
class QToolBar;

namespace kolvanto::settings {
struct Settings;
}

namespace kolvanto::ui {

class FlatSpeedButton;
enum class EditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };
class SpinField;
class TAboutBox;
class THilfeSeite;

// The main window: the log and the route listing side by side, the rule controls below them,
// menus, tool bar and status bar. It owns the program's one current fix and run options and the
// seam through which every modal box and dialog appears.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // programDir: the folder of the program file, where Kolvanto.Ini lies.
    TForm1(const QString& programDir, std::unique_ptr<DialogSeam> dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    core::RunOptions& runOptions() { return m_options; }
    const core::GpsFix& gpsFix() const { return m_fix; }
    DialogSeam& dialogs() { return *m_dialogs; }

    QString programDir() const { return ProgramDir; }
    QString logFileName() const { return LogFileName; }
    QString routeFileName() const { return RouteFileName; }
    int formatNumber() const { return FormatNumber; }
    int confirmedFormat() const { return ConfirmedFormat; }
    QString settingsPath() const;

    // The load action's work once a file is chosen (also for a file named on the command line or
    // dropped onto the window). False when the file could not be read; its box was shown.
    bool loadLogFile(const QString& path);

    // The rule controls as they read now.
    core::RuleSettings ruleSettings() const;

    // The application's error box for a message in Windows-1252 or as text.
    void showApplicationError(const std::string& message);
    void showApplicationError(const QString& message);

    // The window's actions, enabled state and all, brought up to date with the focused field.
    void updateEditActions();

public slots:
    void FormActivate();
    void FormClose();

    void MeterCheckClick();
    void GradCheckClick();
    void PauseCheckClick();
    void ZeitCheckClick();
    void AllGGACheckClick();

    void ProgammEndeExecute();
    void LoadNMEAExecute();
    void SaveNaviExecute();
    void NMEADatenChange();
    void NaviChange();
    void RouteExecute();
    void PrintExecute();
    void FindButtonClick();

    void MN42DataClick();
    void AutoDataClick();
    void CSVDataClick();
    void NaviArtChange(int formatNumber);
    void RPInfoClick();
    void FehlermeldungClick();

    void Bedienungsanleitunganzeigen1Click();
    void Info1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RunHost;

    void FormCreate();
    void createHelpWindows();
    void createActions();
    void createMenus();
    void createToolBar();
    void createMemoArea();
    void createSetupArea();
    void createRuleRows();
    void createStatusBar();
    void applyStyle();
    void setTabOrderOfSetup();
    void connectSignals();
    void connectEditActions();

    QAction* makeAction(const QString& name, const QString& text, const QString& icon, const QKeySequence& shortcut);
    QCheckBox* makeCheck(const QString& name, const QString& text, const QRect& geometry);
    SpinField* makeSpin(const QString& name, const char* settingsKey, int step, int value, const QRect& geometry);
    QLabel* makeLabel(const QString& text, const QPoint& position);
    void flowRow(std::initializer_list<QWidget*> row);

    void applySettings(const settings::Settings& settings);
    void applyWindowGeometry(const settings::Settings& settings);
    void placeOuterGeometry();
    void applyRuleControls(const settings::Settings& settings);
    settings::Settings currentSettings() const;

    void selectFormatItem(int formatNumber);
    void setNaviCaption();
    void setListing(const QString& memoText);
    void writeRouteFile(const QString& path, const std::string& bytes);
    std::optional<std::string> listingBytes();
    const std::string& logSnapshot();

    void GetNMEATime();

    QPlainTextEdit* memoToPrint() const;
    void printMemo(QPrinter& printer, const QPlainTextEdit& memo);

    QWidget* focusedTextField() const;
    void watchFocusedField();
    void editFocusedField(EditCommand command);

    // Shared state of the run, owned by the window for the program's whole life.
    core::GpsFix m_fix;
    core::RunOptions m_options;
    std::unique_ptr<DialogSeam> m_dialogs;

    QString ProgramDir;
    QString LogFileName;
    QString RouteFileName;
    int FormatNumber = 0;
    int ConfirmedFormat = 0;

    std::string m_logSnapshot;
    bool m_logSnapshotValid = false;
    bool m_activated = false;
    bool m_settingsWritten = false;
    QRect m_storedOuterGeometry;
    QString m_openFolder;
    QString m_openFileName;
    QString m_saveFolder;
    QWidget* m_watchedField = nullptr;
    QPlainTextEdit* m_lastFocusedMemo = nullptr;
    QList<QMetaObject::Connection> m_fieldConnections;

    // Actions
    QAction* LoadNMEA = nullptr;
    QAction* SaveNavi = nullptr;
    QAction* Print = nullptr;
    QAction* ProgammEnde = nullptr;
    QAction* Route = nullptr;
    QAction* EditUndo1 = nullptr;
    QAction* EditCut1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* EditDelete1 = nullptr;
    QAction* EditSelectAll1 = nullptr;

    // Menu items of "Optionen"
    QAction* MN42Data = nullptr;
    QAction* AutoData = nullptr;
    QAction* CSVData = nullptr;
    QAction* RPInfo = nullptr;
    QAction* Fehlermeldung = nullptr;

    // Memo area
    QSplitter* FlatSplitter2 = nullptr;
    QFrame* FlatPanel1 = nullptr;
    QSplitter* FlatSplitter1 = nullptr;
    QFrame* NMEABox = nullptr;
    QFrame* NaviBox = nullptr;
    QLabel* NMEAPanel = nullptr;
    QLabel* NaviPanel = nullptr;
    QPlainTextEdit* NMEADaten = nullptr;
    QPlainTextEdit* Navi = nullptr;

    // Setup area
    QFrame* FlatPanel3 = nullptr;
    QLabel* FlatPanel2 = nullptr;
    QFrame* SetupBox = nullptr;
    QCheckBox* MeterCheck = nullptr;
    SpinField* MeterSpin = nullptr;
    SpinField* MeterSpeedEdit = nullptr;
    QCheckBox* GradCheck = nullptr;
    SpinField* GradEdit = nullptr;
    SpinField* GradSpeedEdit = nullptr;
    QCheckBox* PauseCheck = nullptr;
    SpinField* PauseEdit = nullptr;
    QCheckBox* ZeitCheck = nullptr;
    SpinField* ZeitSpin = nullptr;
    SpinField* MinDistEdit = nullptr;
    QCheckBox* AllGGACheck = nullptr;
    QPushButton* FindButton = nullptr;
    FlatSpeedButton* RouteBerechnenBtn = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QLabel* m_statusText = nullptr;

    // The help page and the about box, created hidden after the window itself.
    THilfeSeite* HilfeSeite = nullptr;
    TAboutBox* AboutBox = nullptr;
};

} // namespace kolvanto::ui
