#include "ui/main/WindowSettings.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QSplitter>
#include <QWindow>

#include "settings/ProgramFiles.h"
#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsFile.h"
#include "ui/dialogs/ApplicationError.h"
#include "ui/main/FileActions.h"
#include "ui/main/FormatMenu.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MemoArea.h"
#include "ui/main/RulePanel.h"
#include "ui/map/MapLinks.h"
#include "ui/text/TextCodec.h"

namespace kolvanto::ui {

WindowSettings::WindowSettings(MainWindow& window) : QObject(&window), m_window(window) {}

void WindowSettings::readOnFirstActivation()
{
    if (m_activated)
        return;
    m_activated = true;
    // The file dialogs start where [Dir] says, by default in the program folder; an installed
    // program's folder is no place for logs, so there they start in the user's home folder.
    const QString startFolder =
        m_window.programFiles().portable ? m_window.programDir() : QDir::homePath() + QLatin1Char('/');
    const std::string defaultFolder = toCp1252Lossy(startFolder);
    const char decimalChar = m_window.runOptions().decimalChar;
    settings::Settings settings;
    try {
        settings = settings::SettingsFile::load(settings::settingsToRead(m_window.programFiles()))
                       .read(decimalChar, defaultFolder);
    } catch (const settings::SettingsError& error) {
        settings = settings::SettingsFile().read(decimalChar, defaultFolder);
        showApplicationError(m_window.dialogs(), fromCp1252(error.what()));
    }
    applySettings(settings);
}

void WindowSettings::applySettings(const settings::Settings& settings)
{
    const WindowActions& actions = m_window.actions();
    FormatMenu& formatMenu = m_window.formatMenu();
    core::RunOptions& options = m_window.runOptions();
    formatMenu.setFormatNumber(settings.formatNumber);
    actions.pointInfo->setChecked(settings.showInfo);
    applyWindowGeometry(settings);
    applyRuleControls(settings);
    m_window.files().setOpenFolder(fromCp1252(settings.logFolder));
    m_window.files().setSaveFolder(fromCp1252(settings.routeFolder));
    m_window.files().setLogFilter(fromCp1252(settings.logFilter));
    m_window.rulePanel().setFindButtonShown(settings.showFindButton);
    actions.errorMessages->setVisible(settings.showErrorMenu);
    actions.errorMessages->setChecked(settings.showErrors);
    actions.gnssReading->setChecked(settings.gnssReading);
    m_window.map().applySettings(settings);

    settings::applyToOptions(settings, options);
    formatMenu.selectFormatItem(static_cast<int>(options.format));
    options.showInfo = actions.pointInfo->isChecked();
    options.showErrors = actions.errorMessages->isChecked();
    options.gnssReading = actions.gnssReading->isChecked();
    formatMenu.setConfirmedFormat(0);
    formatMenu.updateListingCaption();
}

// Sizes and positions are the window's outer ones; of the frames only the log frame's width
// shapes the layout, the others follow the splitters.
void WindowSettings::applyWindowGeometry(const settings::Settings& settings)
{
    m_storedOuterGeometry = QRect(settings.windowLeft, settings.windowTop, settings.windowWidth, settings.windowHeight);
    placeOuterGeometry();
    // A window manager frames the window only once it is on the screen; until then the frame
    // counts as nothing, and the stored outer size would become the inner one, growing the window
    // by its frame at every start. So the window is placed again when it first appears.
    if (QWindow* handle = m_window.windowHandle())
        handle->installEventFilter(this);
    QSplitter* memoSplitter = m_window.memos().splitter();
    const int total = memoSplitter->width();
    memoSplitter->setSizes(
        {settings.logFrameWidth, std::max(0, total - settings.logFrameWidth - memoSplitter->handleWidth())});
}

// Places the window so that its frame has the stored outer size and position.
void WindowSettings::placeOuterGeometry()
{
    const QRect outer = m_storedOuterGeometry;
    const QRect inner = m_window.geometry();
    const QRect frame = m_window.frameGeometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    m_window.setGeometry(outer.marginsRemoved(margins));
}

bool WindowSettings::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = m_window.windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        placeOuterGeometry();
    }
    return QObject::eventFilter(watched, event);
}

// The boxes are set in this order under the exclusion rule, so a checked all-fixes box wins.
void WindowSettings::applyRuleControls(const settings::Settings& settings)
{
    m_window.rulePanel().setRules(settings.rules);
    m_window.rulePanel().setDecimalSeparator(m_window.runOptions().decimalChar);
}

settings::Settings WindowSettings::currentSettings() const
{
    const MemoArea& memos = m_window.memos();
    const core::RunOptions& options = m_window.runOptions();
    settings::Settings settings;
    settings.formatNumber = m_window.formatMenu().formatNumber();
    settings.showInfo = m_window.actions().pointInfo->isChecked();
    settings.gnssReading = m_window.actions().gnssReading->isChecked();
    const QRect outer = m_window.frameGeometry();
    settings.windowHeight = outer.height();
    settings.windowWidth = outer.width();
    settings.windowTop = outer.top();
    settings.windowLeft = outer.left();
    settings.logFrameHeight = memos.logFrame()->height();
    settings.logFrameWidth = memos.logFrame()->width();
    settings.listingFrameHeight = memos.listingFrame()->height();
    settings.listingFrameWidth = memos.listingFrame()->width();
    settings.rulesFrameHeight = m_window.rulePanel().rulesBox()->height();
    settings.rulesFrameWidth = m_window.rulePanel().rulesBox()->width();
    settings.rules = m_window.rulePanel().rules();
    settings.stopSpeed = static_cast<double>(options.stopSpeed);
    settings.startSpeed = static_cast<double>(options.startSpeed);
    settings.altitudeCorrection = options.altitudeCorrection;
    settings.csvSeparator = options.csvSeparator;
    settings.timeCorrection = options.timeCorrection;
    settings.logFolder = toCp1252Lossy(m_window.files().openFolder());
    settings.routeFolder = toCp1252Lossy(m_window.files().saveFolder());
    settings.logFilter = toCp1252Lossy(m_window.files().logFilter());
    m_window.map().storeSettings(settings);
    return settings;
}

void WindowSettings::writeOnClose()
{
    if (!m_activated || m_settingsWritten)
        return;
    m_settingsWritten = true;
    // Settings that cannot go beside the program go to the user's settings file instead
    // (settings::findProgramFiles), starting from the values of the file beside the program.
    const settings::ProgramFiles& files = m_window.programFiles();
    try {
        settings::SettingsFile file = settings::SettingsFile::load(settings::settingsToRead(files));
        file.write(currentSettings(), m_window.runOptions().decimalChar);
        settings::prepareSettingsFolder(files);
        file.save(files.settingsFile);
    } catch (const settings::SettingsError& error) {
        showApplicationError(m_window.dialogs(), fromCp1252(error.what()));
    }
}

} // namespace kolvanto::ui
