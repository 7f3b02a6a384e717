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

namespace kolvanto {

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
    TSettings settings;
    try {
        settings = SettingsFile::load(fileSystemPath(settingsPath())).read(m_options.DecimalChar, programDir);
    } catch (const SettingsError& error) {
        settings = SettingsFile().read(m_options.DecimalChar, programDir);
        showApplicationError(std::string(error.what()));
    }
    applySettings(settings);
}

void TForm1::applySettings(const TSettings& settings)
{
    FormatNumber = settings.Sys;
    RPInfo->setChecked(settings.ShowInfo);
    applyWindowGeometry(settings);
    applyRuleControls(settings);
    m_openFolder = fromCp1252(settings.DirNMEA);
    m_saveFolder = fromCp1252(settings.DirNavi);
    FindButton->setVisible(settings.Find);
    Fehlermeldung->setVisible(settings.ShowErrorMenu);
    Fehlermeldung->setChecked(settings.ShowError);

    applyToOptions(settings, m_options);
    selectFormatItem(static_cast<int>(currentFormat(m_options)));
    m_options.ShowInfo = RPInfo->isChecked();
    m_options.ShowError = Fehlermeldung->isChecked();
    ConfirmedFormat = 0;
    setNaviCaption();
}

// Sizes and positions are the window's outer ones; of the frames only the log frame's width
// shapes the layout, the others follow the splitters.
void TForm1::applyWindowGeometry(const TSettings& settings)
{
    m_storedOuterGeometry = QRect(settings.PosH, settings.PosT, settings.SizeW, settings.SizeH);
    placeOuterGeometry();
    // A window manager frames the window only once it is on the screen; until then the frame
    // counts as nothing, and the stored outer size would become the inner one, growing the window
    // by its frame at every start. So the window is placed again when it first appears.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    const int total = FlatSplitter1->width();
    FlatSplitter1->setSizes({settings.SizeNMW, std::max(0, total - settings.SizeNMW - FlatSplitter1->handleWidth())});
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
void TForm1::applyRuleControls(const TSettings& settings)
{
    MeterCheck->setChecked(settings.DiC);
    MeterSpin->setValue(settings.DiM);
    MeterSpeedEdit->setValue(settings.DiK);
    GradCheck->setChecked(settings.RwC);
    GradEdit->setValue(settings.RwG);
    GradSpeedEdit->setValue(settings.RwK);
    PauseCheck->setChecked(settings.StopC);
    PauseEdit->setValue(settings.Stop);
    ZeitCheck->setChecked(settings.SecC);
    ZeitSpin->setValue(settings.Sek);
    MinDistEdit->setValue(settings.MinDist);
    AllGGACheck->setChecked(settings.AGC);
    for (SpinField* spin : SetupBox->findChildren<SpinField*>())
        spin->setDecimalSeparator(QLatin1Char(m_options.DecimalChar));
}

TSettings TForm1::currentSettings() const
{
    TSettings settings;
    settings.Sys = FormatNumber;
    settings.ShowInfo = RPInfo->isChecked();
    const QRect outer = frameGeometry();
    settings.SizeH = outer.height();
    settings.SizeW = outer.width();
    settings.PosT = outer.top();
    settings.PosH = outer.left();
    settings.SizeNMH = NMEABox->height();
    settings.SizeNMW = NMEABox->width();
    settings.SizeNAH = NaviBox->height();
    settings.SizeNAW = NaviBox->width();
    settings.SizeSTH = SetupBox->height();
    settings.SizeSTW = SetupBox->width();
    const TRuleSettings rules = ruleSettings();
    settings.DiC = rules.MeterCheck;
    settings.DiM = rules.MeterSpin;
    settings.DiK = rules.MeterSpeedEdit;
    settings.RwC = rules.GradCheck;
    settings.RwG = rules.GradEdit;
    settings.RwK = rules.GradSpeedEdit;
    settings.StopC = rules.PauseCheck;
    settings.Stop = rules.PauseEdit;
    settings.SecC = rules.ZeitCheck;
    settings.Sek = rules.ZeitSpin;
    settings.MinDist = rules.MinDistEdit;
    settings.AGC = rules.AllGGACheck;
    settings.StopSpeed = static_cast<double>(m_options.StopSpeed);
    settings.StartSpeed = static_cast<double>(m_options.StartSpeed);
    settings.HKor = m_options.HKor;
    settings.CSVTrenner = m_options.CsvSeparator;
    settings.TimeKor = m_options.TimeKor;
    settings.DirNMEA = toCp1252Lossy(m_openFolder);
    settings.DirNavi = toCp1252Lossy(m_saveFolder);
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
        SettingsFile file = SettingsFile::load(path);
        file.write(currentSettings(), m_options.DecimalChar);
        file.save(path);
    } catch (const SettingsError& error) {
        showApplicationError(std::string(error.what()));
    }
}

} // namespace kolvanto
