#include "ui/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QWindow>

#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsFile.h"
#include "ui/SpinField.h"
#include "ui/TextCodec.h"

namespace kolvanto::ui {

namespace {

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

// The first activation reads the settings file into the window and the run options; later
// activations (back from a box or dialog) read nothing.
void TForm1::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    const std::string programDir = toCp1252Lossy(ProgramDir);
    settings::Settings settings;
    try {
        settings = settings::SettingsFile::load(fileSystemPath(settingsPath())).read(m_options.decimalChar, programDir);
    } catch (const settings::SettingsError& error) {
        settings = settings::SettingsFile().read(m_options.decimalChar, programDir);
        showApplicationError(std::string(error.what()));
    }
    applySettings(settings);
}

void TForm1::applySettings(const settings::Settings& settings)
{
    FormatNumber = settings.formatNumber;
    RPInfo->setChecked(settings.showInfo);
    applyWindowGeometry(settings);
    applyRuleControls(settings);
    m_openFolder = fromCp1252(settings.logFolder);
    m_saveFolder = fromCp1252(settings.routeFolder);
    FindButton->setVisible(settings.showFindButton);
    Fehlermeldung->setVisible(settings.showErrorMenu);
    Fehlermeldung->setChecked(settings.showErrors);

    settings::applyToOptions(settings, m_options);
    selectFormatItem(static_cast<int>(m_options)).format;
    m_options.showInfo = RPInfo->isChecked();
    m_options.showErrors = Fehlermeldung->isChecked();
    ConfirmedFormat = 0;
    setNaviCaption();
}

// Sizes and positions are the window's outer ones; of the frames only the log frame's width
// shapes the layout, the others follow the splitters.
void TForm1::applyWindowGeometry(const settings::Settings& settings)
{
    m_storedOuterGeometry = QRect(settings.windowLeft, settings.windowTop, settings.windowWidth, settings.windowHeight);
    placeOuterGeometry();
    // A window manager frames the window only once it is on the screen; until then the frame
    // counts as nothing, and the stored outer size would become the inner one, growing the window
    // by its frame at every start. So the window is placed again when it first appears.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    const int total = FlatSplitter1->width();
    FlatSplitter1->setSizes(
        {settings.logFrameWidth, std::max(0, total - settings.logFrameWidth - FlatSplitter1->handleWidth())});
}

// Places the window so that its frame has the stored outer size and position.
void TForm1::placeOuterGeometry()
{
    const QRect outer = m_storedOuterGeometry;
    const QRect inner = geometry();
    const QRect frame = frameGeometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    setGeometry(outer.marginsRemoved(margins));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        placeOuterGeometry();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The boxes are set in this order under the exclusion rule, so a checked all-fixes box wins.
void TForm1::applyRuleControls(const settings::Settings& settings)
{
    MeterCheck->setChecked(settings.distanceRule);
    MeterSpin->setValue(settings.distanceMetres);
    MeterSpeedEdit->setValue(settings.distanceMaxSpeed);
    GradCheck->setChecked(settings.turnRule);
    GradEdit->setValue(settings.turnDegrees);
    GradSpeedEdit->setValue(settings.turnMinSpeed);
    PauseCheck->setChecked(settings.stopRule);
    PauseEdit->setValue(settings.stopMinutes);
    ZeitCheck->setChecked(settings.timeRule);
    ZeitSpin->setValue(settings.timeSeconds);
    MinDistEdit->setValue(settings.minimumDistance);
    AllGGACheck->setChecked(settings.allFixes);
    for (SpinField* spin : SetupBox->findChildren<SpinField*>())
        spin->setDecimalSeparator(QLatin1Char(m_options.decimalChar));
}

settings::Settings TForm1::currentSettings() const
{
    settings::Settings settings;
    settings.formatNumber = FormatNumber;
    settings.showInfo = RPInfo->isChecked();
    const QRect outer = frameGeometry();
    settings.windowHeight = outer.height();
    settings.windowWidth = outer.width();
    settings.windowTop = outer.top();
    settings.windowLeft = outer.left();
    settings.logFrameHeight = NMEABox->height();
    settings.logFrameWidth = NMEABox->width();
    settings.listingFrameHeight = NaviBox->height();
    settings.listingFrameWidth = NaviBox->width();
    settings.rulesFrameHeight = SetupBox->height();
    settings.rulesFrameWidth = SetupBox->width();
    const core::RuleSettings rules = ruleSettings();
    settings.distanceRule = rules.distanceRule;
    settings.distanceMetres = rules.distanceMetres;
    settings.distanceMaxSpeed = rules.distanceMaxSpeed;
    settings.turnRule = rules.turnRule;
    settings.turnDegrees = rules.turnDegrees;
    settings.turnMinSpeed = rules.turnMinSpeed;
    settings.stopRule = rules.stopRule;
    settings.stopMinutes = rules.stopMinutes;
    settings.timeRule = rules.timeRule;
    settings.timeSeconds = rules.timeSeconds;
    settings.minimumDistance = rules.minimumDistance;
    settings.allFixes = rules.allFixes;
    settings.stopSpeed = static_cast<double>(m_options.stopSpeed);
    settings.startSpeed = static_cast<double>(m_options.startSpeed);
    settings.altitudeCorrection = m_options.altitudeCorrection;
    settings.csvSeparator = m_options.csvSeparator;
    settings.timeCorrection = m_options.timeCorrection;
    settings.logFolder = toCp1252Lossy(m_openFolder);
    settings.routeFolder = toCp1252Lossy(m_saveFolder);
    return settings;
}

// Writes every key but the [Debug] ones into the file as it stands now, keeping all else in it.
// A window that never came up has read nothing and so writes nothing either.
void TForm1::FormClose()
{
    if (!m_activated || m_settingsWritten)
        return;
    m_settingsWritten = true;
    try {
        const std::filesystem::path path = fileSystemPath(settingsPath());
        settings::SettingsFile file = settings::SettingsFile::load(path);
        file.write(currentSettings(), m_options.decimalChar);
        file.save(path);
    } catch (const settings::SettingsError& error) {
        showApplicationError(std::string(error.what()));
    }
}

} // namespace kolvanto::ui
