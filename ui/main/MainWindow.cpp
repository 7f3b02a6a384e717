#include "ui/main/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/LocaleChars.h"
#include "route/OutputFormats.h"
#include "ui/dialogs/ApplicationError.h"
#include "ui/help/AboutDialog.h"
#include "ui/help/HelpWindow.h"
#include "ui/main/EditActionRouter.h"
#include "ui/main/FileActions.h"
#include "ui/main/FormatMenu.h"
#include "ui/main/MemoArea.h"
#include "ui/main/MemoPrinter.h"
#include "ui/main/RouteRunner.h"
#include "ui/main/RulePanel.h"
#include "ui/main/RunProgress.h"
#include "ui/main/WindowSettings.h"
#include "ui/map/MapLinks.h"
#include "ui/widgets/WindowFont.h"

// Resources of a static library must be registered by name, outside any namespace.
static void initKolvantoResources()
{
    Q_INIT_RESOURCE(kolvanto);
}

namespace kolvanto::ui {

namespace {

constexpr int kMemoAreaHeight = 340;
constexpr int kSplitterWidth = 5;

QString withTrailingSeparator(const QString& folder)
{
    QString dir = QDir::fromNativeSeparators(folder);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString qtPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

MainWindow::MainWindow(const QString& programDir, std::unique_ptr<DialogSeam> dialogs, QWidget* parent)
    : MainWindow(settings::besideProgram(fileSystemPath(programDir)), std::move(dialogs), parent)
{
}

MainWindow::MainWindow(const settings::ProgramFiles& files, std::unique_ptr<DialogSeam> dialogs, QWidget* parent)
    : QMainWindow(parent), m_dialogs(std::move(dialogs)), m_programFiles(files),
      m_programDir(withTrailingSeparator(qtPath(files.programDir)))
{
    initKolvantoResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kolvanto - NMEA-Log in Routendaten umwandeln"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/kolvanto.svg")));
    setFont(windowFont(11));
    setAcceptDrops(true);

    m_actions = WindowActions::create(*this); // actions, menus, tool bar
    createCentralArea();                      // memos above the rule panel
    createStatusBar();
    applyStyle();
    createWorkers(); // edit routing, files, format menu, runs, printing, settings
    connectParts();

    resize(846, 689);
    move(116, 151);
    setStartState();
    createHelpWindows();
}

MainWindow::~MainWindow()
{
    // Deleting the child widgets moves the focus; the application must not report that to a
    // window that is already half gone.
    m_editRouter->detach();
}

QString MainWindow::settingsPath() const
{
    return qtPath(m_programFiles.settingsFile);
}

void MainWindow::createCentralArea()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter = new QSplitter(Qt::Vertical, central);
    m_mainSplitter->setObjectName(QStringLiteral("FlatSplitter2"));
    m_mainSplitter->setHandleWidth(kSplitterWidth);
    m_mainSplitter->setChildrenCollapsible(false);
    layout->addWidget(m_mainSplitter);
    setCentralWidget(central);

    m_memos = new MemoArea(*m_mainSplitter, *m_dialogs);
    m_rulePanel = new RulePanel(*m_mainSplitter, *m_actions.generateRoute, m_options.decimalChar);
    m_mainSplitter->addWidget(m_memos->panel());
    m_mainSplitter->addWidget(m_rulePanel->panel());
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_mainSplitter->setSizes({kMemoAreaHeight, 248});
}

void MainWindow::createStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(true);
    m_statusText = new QLabel(QStringLiteral("Keine GPS Logdatei ge\u00F6ffnet"), statusBar());
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(m_statusText, 1);
    // What the route fitting of the last run did, beside the log's name; hidden until a run tells.
    m_fittingText = new QLabel(statusBar());
    m_fittingText->setObjectName(QStringLiteral("StatusFitText"));
    m_fittingText->hide();
    statusBar()->addWidget(m_fittingText);
}

void MainWindow::applyStyle()
{
    // The flat look: thin borders on the button-face colour; a text field turns white while it
    // has the focus.
    setStyleSheet(QStringLiteral(
        "QFrame#NMEABox, QFrame#NaviBox, QFrame#SetupBox, QLabel#NMEAPanel, QLabel#NaviPanel, QLabel#FlatPanel2 {"
        " border: 1px solid palette(mid); background: palette(button); }"
        "kolvanto--ui--MemoEdit, QLineEdit { border: 1px solid palette(mid); background: palette(button); }"
        "kolvanto--ui--MemoEdit:focus, QLineEdit:focus { background: white; }"
        "kolvanto--ui--MemoEdit:disabled { color: palette(mid); }"
        "QSplitter::handle { background: palette(button); }"
        "QToolBar { border: none; spacing: 0px; padding: 0px; }"
        "QToolButton { border: 1px solid transparent; background: transparent; }"
        "QToolButton:hover { border: 1px solid palette(mid); }"
        "QToolButton:pressed { border: 1px solid palette(dark); background: palette(midlight); }"
        "QPushButton#FindButton { color: red; }"
        "QStatusBar { border-top: 1px solid palette(mid); }"
        "QStatusBar::item { border: none; }"));
}

void MainWindow::createWorkers()
{
    m_editRouter = new EditActionRouter(*this, m_actions, *m_memos->logMemo(), *m_memos->listingMemo());
    m_files = new FileActions(*m_memos, *m_statusText, *m_dialogs, m_options, this);
    m_formatMenu =
        new FormatMenu(m_actions, m_options, *m_dialogs, *m_memos->listingCaption(), *m_memos->listingMemo(), this);
    m_routeRunner = new RouteRunner(*m_memos, *m_rulePanel, m_fix, m_options, *m_dialogs, this);
    auto* progress = new RunProgress(*statusBar(), this);
    m_routeRunner->setProgress(progress);
    m_routeRunner->setFittingLabel(m_fittingText);
    m_files->setProgress(progress);
    m_files->setRouteRunner(m_routeRunner);
    m_printer = std::make_unique<MemoPrinter>(*m_dialogs);
    m_settings = new WindowSettings(*this);
    m_map = new MapLinks(*m_memos, m_options, *m_dialogs, *this);
}

void MainWindow::connectParts()
{
    connect(m_actions.quit, &QAction::triggered, this, &QWidget::close);
    connect(m_actions.openLog, &QAction::triggered, m_files, &FileActions::openLog);
    connect(m_actions.saveRoute, &QAction::triggered, m_files, &FileActions::saveRoute);
    connect(m_actions.generateRoute, &QAction::triggered, m_routeRunner, &RouteRunner::generateRoute);
    connect(m_actions.print, &QAction::triggered, this, &MainWindow::printCurrentMemo);
    connect(m_actions.showManual, &QAction::triggered, this, &MainWindow::showManual);
    connect(m_actions.showAbout, &QAction::triggered, this, &MainWindow::showAbout);
    connect(m_rulePanel->findButton(), &QPushButton::clicked, m_memos, &MemoArea::findSelectionInLog);
    connect(m_memos, &MemoArea::routeAvailable, m_actions.generateRoute, &QAction::setEnabled);
    connect(m_memos, &MemoArea::saveAvailable, m_actions.saveRoute, &QAction::setEnabled);
    connect(m_formatMenu, &FormatMenu::regenerateRequested, m_routeRunner, &RouteRunner::generateRoute);
    connect(m_actions.showMap, &QAction::triggered, m_map, &MapLinks::showWindow);
    connect(m_routeRunner, &RouteRunner::fittingReported, m_map, &MapLinks::setFitting);
    connect(m_routeRunner, &RouteRunner::pointsWritten, m_map, &MapLinks::setPoints);
    // A point budget of 0 stands for the device limit of the format chosen.
    for (std::size_t i = 0; i < m_actions.formats.size(); ++i) {
        const int limit = route::outputFormats()[i].devicePointLimit;
        connect(m_actions.formats[i], &QAction::toggled, m_rulePanel, [this, limit](bool chosen) {
            if (chosen)
                m_rulePanel->setFormatPointLimit(limit);
        });
    }
    // A new log: its listing is empty, and the map drops the old route and track.
    connect(m_files, &FileActions::logReplaced, m_formatMenu, &FormatMenu::updateListingCaption);
    connect(m_files, &FileActions::logReplaced, m_map, &MapLinks::clearRoute);
    connect(m_files, &FileActions::logReplaced, m_routeRunner, &RouteRunner::dropBinaryFile);
    connect(m_files, &FileActions::logReplaced, m_routeRunner, &RouteRunner::clearOutcome);
    // The reading setting changes which fixes are valid, and so the track.
    connect(m_actions.gnssReading, &QAction::toggled, m_map, &MapLinks::logChanged);
    connect(m_routeRunner, &RouteRunner::gnssReadingChosen, this, [this] {
        m_actions.gnssReading->setChecked(true);
        m_routeRunner->generateRoute();
    });
}

// Both memos start empty, the log memo ready to take a typed or pasted log; the output format is
// MN|4.2 until the settings file says otherwise.
void MainWindow::setStartState()
{
    core::takeUserLocale(m_options);
    m_options.showInfo = false;
    m_options.format = core::OutputFormat::MN42;
    m_rulePanel->setFormatPointLimit(route::formatOf(m_options.format).devicePointLimit);
    m_formatMenu->setConfirmedFormat(1);
    m_formatMenu->updateListingCaption();
}

// The help window and the about dialog are made with the main window; the manual is read and laid
// out only when the help window is first opened, so that it costs the start nothing.
void MainWindow::createHelpWindows()
{
    m_helpWindow = new HelpWindow(
        QFileInfo(qtPath(m_programFiles.manual)).path(),
        [this](const QString& message) { showApplicationError(*m_dialogs, message); }, this);
    m_aboutDialog = new AboutDialog(this);
}

bool MainWindow::loadLogFile(const QString& path)
{
    return m_files->loadLogFile(path);
}

bool MainWindow::loadLocalFile(const QByteArray& localPath)
{
    return m_files->loadLocalFile(localPath);
}

void MainWindow::printCurrentMemo()
{
    m_printer->print(*m_editRouter->currentMemo());
}

// Both windows are shown modally and only hidden again when closed, so the help window keeps its
// content and scroll position.
void MainWindow::showManual()
{
    m_helpWindow->exec();
}

void MainWindow::showAbout()
{
    m_aboutDialog->exec();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_settings->readOnFirstActivation();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_settings->writeOnClose();
    m_map->closeWindow();
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (FileActions::canDrop(*event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    m_files->drop(*event);
}

} // namespace kolvanto::ui
