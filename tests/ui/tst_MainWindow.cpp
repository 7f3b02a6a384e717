#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include "route/OutputFormats.h"
#include "settings/SettingsKeys.h"
#include "support/WindowFixture.h"
#include "ui/widgets/FlatSpeedButton.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/SpinField.h"

using kolvanto::test::endOf;
using kolvanto::test::WindowFixture;
using kolvanto::ui::MemoEdit;
using kolvanto::ui::MemoPosition;
using kolvanto::ui::SpinField;

namespace {

const char* const kRuleChecks[] = {"MeterCheck", "GradCheck", "PauseCheck", "ZeitCheck"};
// The darkest pixel of the image, by lightness: the text's colour where a memo shows text.
QColor darkest(const QImage& image)
{
    QColor result = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightness() < result.lightness())
                result = pixel;
        }
    }
    return result;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

const char* const kEditActions[] = {"EditUndo1",  "EditCut1",    "EditCopy1",
                                    "EditPaste1", "EditDelete1", "EditSelectAll1"};

} // namespace

// The window's start, its first activation from the settings file, the close that writes the
// file, the rule boxes' exclusion rule and the enabled states that follow the memos and focus.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startStateBeforeFirstActivation();
    void firstActivationWithoutFileShowsDefaults();
    void closeWritesEveryKeyButDebugAndKeepsOtherContent();
    void activationAppliesStoredWindowGeometry();
    void activationAppliesFormatNumber_data();
    void activationAppliesFormatNumber();
    void activationAppliesRuleControls();
    void debugKeysShowHiddenControlsAndAreNeverWritten();
    void preferencesReachRunOptionsAndComeBack();
    void unwritableProgramFolderShowsErrorOnClose();
    void endProgramWritesLikeCloseBox();

    void setupTabOrderAndHints();
    void logCanBeTypedAtStart();
    void tabLeavesTheMemos_data();
    void tabLeavesTheMemos();

    void checkingAllFixesUnchecksRulesAndBack();
    void uncheckingChangesNoOtherBox();

    void routeNeedsFourLogLines();
    void contentTestEnablesSaveAndLogMemo_data();
    void contentTestEnablesSaveAndLogMemo();
    void editActionsDisabledOutsideTextFields();
    void editActionsFollowFocusedMemo();
    void editActionsWorkOnSpinField();
    void editKeysInMemoBesideTheActions();
    void memoLooksFlatAndTurnsWhiteWithFocus();

private:
    void checkBox(const char* name) const;
    bool checked(const char* name) const { return m_window->get<QCheckBox>(name)->isChecked(); }
    kolvanto::ui::SpinField* spin(const char* name) const { return m_window->get<kolvanto::ui::SpinField>(name); }

    std::unique_ptr<WindowFixture> m_window;
};

void MainWindowTest::init()
{
    m_window = std::make_unique<WindowFixture>();
    QVERIFY(m_window->programDir.isValid());
}

void MainWindowTest::cleanup()
{
    m_window.reset();
}

void MainWindowTest::checkBox(const char* name) const
{
    m_window->get<QCheckBox>(name)->click();
}

void MainWindowTest::startStateBeforeFirstActivation()
{
    kolvanto::ui::MainWindow& form = m_window->create();
    QVERIFY(m_window->log()->toPlainText().isEmpty());
    QVERIFY(m_window->listing()->toPlainText().isEmpty());
    // Empty but ready for a typed or pasted log.
    QVERIFY(m_window->log()->isEnabled());
    QVERIFY(m_window->listing()->isEnabled());
    QCOMPARE(m_window->get<QLabel>("StatusText")->text(), QStringLiteral("Keine GPS Logdatei ge\u00F6ffnet"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 0"));
    QVERIFY(!m_window->action("SaveNavi")->isEnabled());
    QVERIFY(!m_window->action("Route")->isEnabled());
    QVERIFY(m_window->action("LoadNMEA")->isEnabled());
    QVERIFY(m_window->action("Print")->isEnabled());
    QVERIFY(m_window->get<QPushButton>("FindButton")->isHidden());
    QVERIFY(!m_window->action("Fehlermeldung")->isVisible());
    QVERIFY(m_window->action("MN42Data")->isChecked());
    QVERIFY(!m_window->action("AutoData")->isChecked());
    QCOMPARE(form.formatMenu().confirmedFormat(), 1);
    QCOMPARE(form.formatMenu().formatNumber(), 0);
    QCOMPARE(form.files().logFileName(), QStringLiteral("*.txt"));
    QCOMPARE(form.files().routeFileName(), QStringLiteral("*.rte"));
    QVERIFY(form.windowTitle().startsWith(QStringLiteral("Kolvanto")));
    QCOMPARE(form.runOptions().format, kolvanto::core::OutputFormat::MN42);
    QVERIFY(!form.runOptions().showInfo);
    // The designed values stand until the settings file replaces them.
    QCOMPARE(spin("MeterSpeedEdit")->value(), 70);
    QCOMPARE(spin("ZeitSpin")->value(), 10);
}

void MainWindowTest::firstActivationWithoutFileShowsDefaults()
{
    kolvanto::ui::MainWindow& form = m_window->open();
    QCOMPARE(spin("MeterSpin")->value(), 1000);
    QCOMPARE(spin("MeterSpeedEdit")->value(), 50);
    QCOMPARE(spin("GradEdit")->value(), 75);
    QCOMPARE(spin("GradSpeedEdit")->value(), 20);
    QCOMPARE(spin("PauseEdit")->value(), 3);
    QCOMPARE(spin("ZeitSpin")->value(), 30);
    QCOMPARE(spin("MinDistEdit")->value(), 50);
    QVERIFY(checked("MeterCheck") && checked("GradCheck") && checked("PauseCheck"));
    QVERIFY(!checked("ZeitCheck") && !checked("AllGGACheck"));
    QCOMPARE(form.frameGeometry(), QRect(20, 20, 853, 693));
    QVERIFY(m_window->action("MN42Data")->isChecked());
    QCOMPARE(form.formatMenu().formatNumber(), 1);
    QCOMPARE(form.formatMenu().confirmedFormat(), 0);
    QCOMPARE(form.runOptions().altitudeCorrection, -48);
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 0"));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QVERIFY(!QFile::exists(m_window->iniPath())); // reading creates nothing
}

void MainWindowTest::closeWritesEveryKeyButDebugAndKeepsOtherContent()
{
    QVERIFY(m_window->writeIni("; mine\r\n[Fremd]\r\nA=1\r\n[Setup]\r\nDiM=2000\r\nEigen=x\r\n[Debug]\r\nFind=0\r\n"));
    kolvanto::ui::MainWindow& form = m_window->open();
    spin("MeterSpin")->setValue(3000);
    form.close();

    const QByteArray ini = m_window->ini();
    for (const kolvanto::settings::SettingsKey& key : kolvanto::settings::settingsKeys()) {
        const QByteArray section(key.section.data(), static_cast<qsizetype>(key.section.size()));
        const QByteArray name(key.key.data(), static_cast<qsizetype>(key.key.size()));
        if (key.written)
            QVERIFY2(kolvanto::test::iniValue(ini, section, name), section + "/" + name);
        else if (name != "Find")
            QVERIFY2(!kolvanto::test::iniValue(ini, section, name), section + "/" + name);
    }
    QCOMPARE(m_window->iniValue("Setup", "DiM"), QByteArray("3000"));
    QCOMPARE(m_window->iniValue("Fremd", "A"), QByteArray("1"));
    QCOMPARE(m_window->iniValue("Setup", "Eigen"), QByteArray("x"));
    QCOMPARE(m_window->iniValue("Debug", "Find"), QByteArray("0"));
    QVERIFY(ini.contains("; mine"));
    QCOMPARE(m_window->iniValue("Size", "H"), QByteArray("693"));
    QCOMPARE(m_window->iniValue("Pos", "H"), QByteArray("20"));
    QCOMPARE(m_window->iniValue("Size", "NMW"), QByteArray("440"));
    QCOMPARE(m_window->iniValue("Dir", "NMEA"), (form.programDir()).toUtf8());
}

void MainWindowTest::activationAppliesStoredWindowGeometry()
{
    QVERIFY(m_window->writeIni("[Size]\r\nH=600\r\nW=900\r\nNMW=300\r\n[Pos]\r\nT=40\r\nH=300\r\n"));
    kolvanto::ui::MainWindow& form = m_window->open();
    QCOMPARE(form.frameGeometry(), QRect(300, 40, 900, 600));
    QCOMPARE(m_window->get<QWidget>("NMEABox")->width(), 300);
    // Dragging the splitter is what the next start finds.
    auto* splitter = m_window->get<QSplitter>("FlatSplitter1");
    splitter->setSizes({350, splitter->width() - 350 - splitter->handleWidth()});
    form.close();
    QCOMPARE(m_window->iniValue("Size", "NMW"), QByteArray("350"));
    QCOMPARE(m_window->iniValue("Pos", "H"), QByteArray("300"));
    QCOMPARE(m_window->iniValue("Size", "W"), QByteArray("900"));
}

void MainWindowTest::activationAppliesFormatNumber_data()
{
    QTest::addColumn<QByteArray>("sys");
    QTest::addColumn<QString>("checkedItem");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1") << QByteArray("1") << "MN42Data"
                       << "MN|4.2 Routenpunkte := 0";
    QTest::newRow("2") << QByteArray("2") << "AutoData"
                       << "AutoRoute Routenpunkte := 0";
    QTest::newRow("3") << QByteArray("3") << "CSVData"
                       << "CSV Datei Routenpunkte := 0";
    QTest::newRow("0 keeps MN|4.2") << QByteArray("0") << "MN42Data"
                                    << "MN|4.2 Routenpunkte := 0";
    QTest::newRow("4 is GPX") << QByteArray("4") << "GPXData"
                              << "GPX Routenpunkte := 0";
    QTest::newRow("5 is KML") << QByteArray("5") << "KMLData"
                              << "KML Routenpunkte := 0";
    QTest::newRow("7 is ITN") << QByteArray("7") << "ITNData"
                              << "ITN Routenpunkte := 0";
    QTest::newRow("99 keeps MN|4.2") << QByteArray("99") << "MN42Data"
                                     << "MN|4.2 Routenpunkte := 0";
    QTest::newRow("hex 0x2") << QByteArray("0x2") << "AutoData"
                             << "AutoRoute Routenpunkte := 0";
}

void MainWindowTest::activationAppliesFormatNumber()
{
    QFETCH(QByteArray, sys);
    QFETCH(QString, checkedItem);
    QFETCH(QString, caption);
    QVERIFY(m_window->writeIni("[Navi]\r\nSys=" + sys + "\r\n"));
    kolvanto::ui::MainWindow& form = m_window->open();
    for (const char* item : {"MN42Data", "AutoData", "CSVData"})
        QCOMPARE(m_window->action(item)->isChecked(), checkedItem == QLatin1String(item));
    QCOMPARE(m_window->naviCaption(), caption);
    QCOMPARE(QString::fromLatin1(kolvanto::route::formatOf(form.runOptions().format).captionLabel) +
                 QStringLiteral("Routenpunkte := 0"),
             caption);
    QCOMPARE(form.formatMenu().confirmedFormat(), 0);
    form.close();
    // An unknown number is written back as it was read.
    const QByteArray written = sys.startsWith("0x") ? QByteArray::number(sys.mid(2).toInt(nullptr, 16)) : sys;
    QCOMPARE(m_window->iniValue("Navi", "Sys"), written);
}

void MainWindowTest::activationAppliesRuleControls()
{
    QVERIFY(
        m_window->writeIni("[Setup]\r\nDiC=1\r\nAGC=1\r\nDiM=0x7D0\r\nDiK=500\r\nRwG=abc\r\nStop=0\r\nSek=$20\r\n"));
    kolvanto::ui::MainWindow& form = m_window->open();
    QVERIFY(checked("AllGGACheck"));
    for (const char* rule : kRuleChecks)
        QVERIFY2(!checked(rule), rule);
    QCOMPARE(spin("MeterSpin")->value(), 2000);
    QCOMPARE(spin("MeterSpeedEdit")->text(), QStringLiteral("300"));
    QCOMPARE(spin("GradEdit")->value(), 75);
    QCOMPARE(spin("PauseEdit")->value(), 1);
    QCOMPARE(spin("ZeitSpin")->value(), 32);
    form.close();
    QCOMPARE(m_window->iniValue("Setup", "DiK"), QByteArray("300"));
    QCOMPARE(m_window->iniValue("Setup", "DiC"), QByteArray("0"));
    QCOMPARE(m_window->iniValue("Setup", "AGC"), QByteArray("1"));
}

void MainWindowTest::debugKeysShowHiddenControlsAndAreNeverWritten()
{
    const QByteArray debug = "[Debug]\r\nFind=1\r\nShowErrorMenu=1\r\nShowError=1\r\n";
    QVERIFY(m_window->writeIni(debug));
    kolvanto::ui::MainWindow& form = m_window->open();
    QVERIFY(m_window->get<QPushButton>("FindButton")->isVisible());
    QVERIFY(m_window->action("Fehlermeldung")->isVisible());
    QVERIFY(m_window->action("Fehlermeldung")->isChecked());
    QVERIFY(form.runOptions().showErrors);
    form.close();
    QCOMPARE(m_window->iniValue("Debug", "Find"), QByteArray("1"));
    QCOMPARE(m_window->iniValue("Debug", "ShowErrorMenu"), QByteArray("1"));
    QCOMPARE(m_window->iniValue("Debug", "ShowError"), QByteArray("1"));
    QVERIFY(m_window->iniValue("Navi", "Sys"));

    // ShowError alone turns the reports on while the item stays hidden.
    WindowFixture second;
    QVERIFY(second.writeIni("[Debug]\r\nShowError=1\r\n"));
    second.open();
    QVERIFY(!second.action("Fehlermeldung")->isVisible());
    QVERIFY(second.action("Fehlermeldung")->isChecked());
    QVERIFY(second.form->runOptions().showErrors);
    QVERIFY(second.get<QPushButton>("FindButton")->isHidden());
}

void MainWindowTest::preferencesReachRunOptionsAndComeBack()
{
    QVERIFY(m_window->writeIni("[Options]\r\nShowInfo=1\r\n[Pref]\r\nStopSpeed=1,5\r\nStartSpeed=8\r\nHKor=0\r\n"
                               "CSVTrenner=,\r\nTimeKor=2\r\n"));
    kolvanto::ui::MainWindow& form = m_window->open();
    const kolvanto::core::RunOptions& options = form.runOptions();
    QCOMPARE(static_cast<double>(options.stopSpeed), 1.5);
    QCOMPARE(static_cast<double>(options.startSpeed), 8.0);
    QCOMPARE(options.altitudeCorrection, 0);
    QCOMPARE(options.csvSeparator, std::string(","));
    QCOMPARE(options.timeCorrection, 2);
    QVERIFY(options.showInfo);
    QVERIFY(m_window->action("RPInfo")->isChecked());
    form.close();
    QCOMPARE(m_window->iniValue("Pref", "StopSpeed"), QByteArray("1,5"));
    QCOMPARE(m_window->iniValue("Pref", "CSVTrenner"), QByteArray(","));
    QCOMPARE(m_window->iniValue("Options", "ShowInfo"), QByteArray("1"));
}

void MainWindowTest::unwritableProgramFolderShowsErrorOnClose()
{
    // A program folder that cannot take the file (it does not even exist).
    const QString folder = m_window->path(QStringLiteral("fehlt"));
    auto seam = std::make_unique<kolvanto::test::ScriptedDialogs>();
    kolvanto::test::ScriptedDialogs* dialogs = seam.get();
    kolvanto::ui::MainWindow form(folder, std::move(seam));
    // Nor does it hold a manual, which is reported only when the manual is first opened.
    QVERIFY(dialogs->boxes.isEmpty());
    form.show();
    QVERIFY(dialogs->boxes.isEmpty());
    form.close();
    QCOMPARE(dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Kolvanto"));
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Error);
    QCOMPARE(box.buttons, QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Ok});
    QCOMPARE(box.text,
             QStringLiteral("nach ") + folder + QStringLiteral("/Kolvanto.Ini kann nicht geschrieben werden."));
    QVERIFY(!form.isVisible());
}

void MainWindowTest::endProgramWritesLikeCloseBox()
{
    kolvanto::ui::MainWindow& form = m_window->open();
    spin("PauseEdit")->setValue(7);
    QVERIFY(m_window->trigger("ProgammEnde"));
    QVERIFY(!form.isVisible());
    QCOMPARE(m_window->iniValue("Setup", "Stop"), QByteArray("7"));
    QCOMPARE(m_window->action("ProgammEnde")->shortcut(), QKeySequence());
}

void MainWindowTest::setupTabOrderAndHints()
{
    QVERIFY(m_window->writeIni("[Debug]\r\nFind=1\r\n"));
    m_window->open();
    auto* first = m_window->get<QCheckBox>("MeterCheck");
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    // The rules, the sentences that fit the route, then the find button below them.
    const QStringList expected{"MeterCheck",     "MeterSpin",     "MeterSpeedEdit",  "GradCheck",      "GradEdit",
                               "GradSpeedEdit",  "PauseCheck",    "PauseEdit",       "ZeitCheck",      "ZeitSpin",
                               "MinDistEdit",    "AllGGACheck",   "MaxPunkteCheck",  "MaxPunkteEdit",  "GeraetCombo",
                               "FormCheck",      "FormEdit",      "TeilPunkteCheck", "TeilPunkteEdit", "TeilTagCheck",
                               "TeilPauseCheck", "TeilPauseEdit", "SprungCheck",     "SprungEdit",     "HdopCheck",
                               "HdopEdit",       "SatCheck",      "SatEdit",         "FindButton"};
    QStringList order{first->objectName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, expected);

    const auto hint = [this](const char* name) { return m_window->get<kolvanto::ui::FlatSpeedButton>(name)->hint(); };
    QCOMPARE(hint("FlatSpeedButton1"), QStringLiteral("NMEA GPS Daten laden"));
    QCOMPARE(hint("SaveBtn"), QStringLiteral("Routendaten speichern"));
    QCOMPARE(hint("FlatSpeedButton3"), QStringLiteral("Routendaten erzeugen"));
    QCOMPARE(hint("RouteBerechnenBtn"), QStringLiteral("Routendaten erzeugen"));
    for (const char* silent :
         {"FlatSpeedButton2", "FlatSpeedButton4", "FlatSpeedButton5", "FlatSpeedButton6", "FlatSpeedButton7"})
        QCOMPARE(hint(silent), QString());
    QCOMPARE(spin("MeterSpin")->toolTip(), QStringLiteral("Alle x Meter einen Routenpunkt erzeugen"));
    QCOMPARE(m_window->action("Route")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    QCOMPARE(m_window->action("LoadNMEA")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QCOMPARE(m_window->action("SaveNavi")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(m_window->action("EditUndo1")->shortcut(), QKeySequence(QStringLiteral("Alt+Backspace")));
}

// A new user can type (or paste) a log before loading any file; emptying it disables it again.
void MainWindowTest::logCanBeTypedAtStart()
{
    m_window->open();
    MemoEdit* log = m_window->log();
    QTest::mouseClick(log->viewport(), Qt::LeftButton);
    QTRY_VERIFY(log->hasFocus());
    QTest::keyClicks(log, QStringLiteral("$GPGGA"));
    QCOMPARE(log->toPlainText(), QStringLiteral("$GPGGA"));
    m_window->setLog(QString());
    QVERIFY(!log->isEnabled());
}

void MainWindowTest::tabLeavesTheMemos_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    QTest::newRow("log") << "NMEADaten"
                         << "Navi" << QString();
    QTest::newRow("listing") << "Navi"
                             << "MeterCheck"
                             << "NMEADaten";
}

// Tab and Shift+Tab move the focus along the tab order as in every other control; neither puts a
// tab character into the memo (and so into a saved route file).
void MainWindowTest::tabLeavesTheMemos()
{
    QFETCH(QString, memo);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    m_window->open();
    m_window->setLog(QStringLiteral("$GPGGA\n$GPVTG\n"));
    m_window->listing()->setPlainText(QStringLiteral("1T:123519|-|\n"));
    auto* edit = m_window->get<MemoEdit>(memo.toLatin1().constData());
    const QString text = edit->toPlainText();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), next);
    QCOMPARE(edit->toPlainText(), text);

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!edit->hasFocus());
    if (!previous.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), previous);
    QCOMPARE(edit->toPlainText(), text);
}

void MainWindowTest::checkingAllFixesUnchecksRulesAndBack()
{
    m_window->open();
    checkBox("AllGGACheck");
    QVERIFY(checked("AllGGACheck"));
    for (const char* rule : kRuleChecks)
        QVERIFY2(!checked(rule), rule);
    checkBox("ZeitCheck");
    QVERIFY(checked("ZeitCheck"));
    QVERIFY(!checked("AllGGACheck"));
    QVERIFY(!checked("MeterCheck"));
}

void MainWindowTest::uncheckingChangesNoOtherBox()
{
    m_window->open();
    checkBox("AllGGACheck");
    checkBox("AllGGACheck");
    QVERIFY(!checked("AllGGACheck"));
    for (const char* rule : kRuleChecks)
        QVERIFY2(!checked(rule), rule);

    checkBox("AllGGACheck");
    m_window->get<QCheckBox>("MeterCheck")->setChecked(false); // already unchecked
    QVERIFY(checked("AllGGACheck"));
    checkBox("GradCheck");
    checkBox("GradCheck");
    QVERIFY(!checked("AllGGACheck"));
    QVERIFY(!checked("GradCheck"));
}

void MainWindowTest::routeNeedsFourLogLines()
{
    m_window->open();
    QAction* route = m_window->action("Route");
    m_window->setLog(QStringLiteral("a\nb\nc\n"));
    QVERIFY(!route->isEnabled());
    QVERIFY(!m_window->get<QWidget>("RouteBerechnenBtn")->isEnabled());
    m_window->log()->setCaret(endOf(*m_window->log()));
    m_window->log()->insertText(QStringLiteral("d"));
    QVERIFY(route->isEnabled());
    QVERIFY(m_window->get<QWidget>("RouteBerechnenBtn")->isEnabled());
    QVERIFY(m_window->get<QWidget>("FlatSpeedButton3")->isEnabled());
}

void MainWindowTest::contentTestEnablesSaveAndLogMemo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("text") << QStringLiteral("1T:123519|-|") << true;
    QTest::newRow("blank first") << QStringLiteral(" x") << true;
    QTest::newRow("line break first") << QStringLiteral("\nabc") << false;
    QTest::newRow("tab first") << QStringLiteral("\tabc") << false;
    QTest::newRow("code 31 alone") << QStringLiteral("\x1f") << false;
    QTest::newRow("code 31 and more") << QStringLiteral("\x1f"
                                                        "a")
                                      << true;
    QTest::newRow("code 31 and a break") << QStringLiteral("\x1f\n") << true;
}

void MainWindowTest::contentTestEnablesSaveAndLogMemo()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);
    m_window->open();
    m_window->listing()->setPlainText(QStringLiteral("x"));
    m_window->listing()->setPlainText(text);
    QCOMPARE(m_window->action("SaveNavi")->isEnabled(), passes);
    QCOMPARE(m_window->get<QWidget>("SaveBtn")->isEnabled(), passes);
    m_window->setLog(QStringLiteral("x"));
    m_window->setLog(text);
    QCOMPARE(m_window->log()->isEnabled(), passes);
}

void MainWindowTest::editActionsDisabledOutsideTextFields()
{
    m_window->open();
    m_window->setLog(QStringLiteral("$GPGGA\n$GPVTG\n"));
    m_window->log()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("x"));
    m_window->get<QCheckBox>("MeterCheck")->setFocus();
    QTRY_VERIFY(m_window->get<QCheckBox>("MeterCheck")->hasFocus());
    for (const char* name : kEditActions)
        QVERIFY2(!m_window->action(name)->isEnabled(), name);
}

void MainWindowTest::editActionsFollowFocusedMemo()
{
    m_window->open();
    MemoEdit* log = m_window->log();
    m_window->setLog(QStringLiteral("$GPGGA,1\n$GPVTG,2\n"));
    QApplication::clipboard()->clear();
    log->setFocus();
    QTRY_VERIFY(log->hasFocus());
    QVERIFY(m_window->action("EditSelectAll1")->isEnabled());
    QVERIFY(!m_window->action("EditDelete1")->isEnabled());
    QVERIFY(!m_window->action("EditCopy1")->isEnabled());
    QVERIFY(!m_window->action("EditPaste1")->isEnabled());
    QVERIFY(!m_window->action("EditUndo1")->isEnabled());

    log->setSelection({0, 1}, {0, 3}); // "GP"
    QVERIFY(m_window->action("EditCut1")->isEnabled());
    QVERIFY(m_window->action("EditCopy1")->isEnabled());
    QVERIFY(m_window->trigger("EditDelete1"));
    QCOMPARE(log->toPlainText(), QStringLiteral("$GGA,1\n$GPVTG,2\n"));
    QVERIFY(!m_window->action("EditDelete1")->isEnabled());
    QVERIFY(m_window->action("EditUndo1")->isEnabled());

    QVERIFY(m_window->trigger("EditUndo1"));
    QCOMPARE(log->toPlainText(), QStringLiteral("$GPGGA,1\n$GPVTG,2\n"));

    QApplication::clipboard()->setText(QStringLiteral("$GPRMC\n"));
    QTRY_VERIFY(m_window->action("EditPaste1")->isEnabled());
    log->setCaret({});
    QVERIFY(m_window->trigger("EditPaste1"));
    QVERIFY(log->toPlainText().startsWith(QStringLiteral("$GPRMC\n$GPGGA")));

    // The Del key with a selection removes just that part.
    log->selectAll();
    QVERIFY(m_window->trigger("EditCopy1"));
    log->setSelection({0, 0}, {1, 0}); // "$GPRMC" and its line break
    QTest::keyClick(log, Qt::Key_Delete);
    QCOMPARE(log->toPlainText(), QStringLiteral("$GPGGA,1\n$GPVTG,2\n"));
    QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("$GPRMC")));

    // An emptied log memo is disabled and gives the focus away: nothing left to edit.
    log->selectAll();
    QVERIFY(m_window->trigger("EditCut1"));
    QVERIFY(!log->isEnabled());
    QTRY_VERIFY(!m_window->action("EditSelectAll1")->isEnabled());
    QVERIFY(!m_window->action("EditUndo1")->isEnabled());
}

void MainWindowTest::editActionsWorkOnSpinField()
{
    m_window->open();
    kolvanto::ui::SpinField* field = spin("MeterSpin");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(m_window->action("EditSelectAll1")->isEnabled());
    QVERIFY(!m_window->action("EditCopy1")->isEnabled());
    QVERIFY(m_window->trigger("EditSelectAll1"));
    QVERIFY(m_window->action("EditCopy1")->isEnabled());
    QVERIFY(m_window->trigger("EditCut1"));
    QCOMPARE(field->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1000"));
    QVERIFY(!m_window->action("EditSelectAll1")->isEnabled());
    QVERIFY(m_window->trigger("EditUndo1"));
    QCOMPARE(field->text(), QStringLiteral("1000"));
}

// The memo's own keys work beside the window's actions: Del without a selection deletes the
// character after the caret while "&L\u00F6schen" is disabled; Ctrl+A and Ctrl+C select and copy;
// the window's Alt+Backspace undoes the memo's last edit.
void MainWindowTest::editKeysInMemoBesideTheActions()
{
    m_window->open();
    MemoEdit* log = m_window->log();
    m_window->setLog(QStringLiteral("$GPGGA,1\n$GPVTG,2"));
    log->setFocus();
    QTRY_VERIFY(log->hasFocus());
    log->setCaret({1, 0});
    QVERIFY(!m_window->action("EditDelete1")->isEnabled());
    QTest::keyClick(log, Qt::Key_Delete);
    QCOMPARE(log->toPlainText(), QStringLiteral("$GPGGA,1\nGPVTG,2"));
    QCOMPARE(log->caret(), (MemoPosition{1, 0}));
    QVERIFY(m_window->action("EditUndo1")->isEnabled());

    QTest::keyClick(log, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(log->hasSelection());
    QVERIFY(m_window->action("EditDelete1")->isEnabled());
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("$GPGGA,1\nGPVTG,2"));

    QTest::keyClick(log, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(log->toPlainText(), QStringLiteral("$GPGGA,1\n$GPVTG,2"));
    QVERIFY(!m_window->action("EditUndo1")->isEnabled());
}

// The flat look of both memos: a thin border in the mid colour around the button-face colour,
// white while the memo has the focus, and grey text in a disabled memo.
void MainWindowTest::memoLooksFlatAndTurnsWhiteWithFocus()
{
    m_window->open();
    const QPalette palette = m_window->form->palette();
    MemoEdit* log = m_window->log();
    MemoEdit* listing = m_window->listing();
    m_window->setLog(QStringLiteral("MMMM\nMMMM"));
    listing->setPlainText(QStringLiteral("MMMM"));
    log->setFocus();
    QTRY_VERIFY(log->hasFocus());
    // A point of the viewport far from the text: the memo's background.
    const auto background = [](MemoEdit* memo) {
        const QImage image = memo->grab().toImage();
        const QRect viewport = memo->viewport()->geometry();
        return image.pixel(viewport.bottomRight() - QPoint(3, 3));
    };
    QCOMPARE(background(log), QColor(Qt::white).rgb());
    QCOMPARE(background(listing), palette.color(QPalette::Button).rgb());
    QCOMPARE(listing->grab().toImage().pixel(0, 0), palette.color(QPalette::Mid).rgb());
    QVERIFY(near(darkest(listing->viewport()->grab().toImage()), palette.color(QPalette::Text), 40));

    listing->setFocus();
    QTRY_VERIFY(listing->hasFocus());
    QCOMPARE(background(listing), QColor(Qt::white).rgb());
    QCOMPARE(background(log), palette.color(QPalette::Button).rgb());

    // A log that begins with a line break is disabled: its text turns grey.
    m_window->setLog(QStringLiteral("\nMMMM"));
    QVERIFY(!log->isEnabled());
    const QColor text = darkest(log->viewport()->grab().toImage());
    QVERIFY2(near(text, palette.color(QPalette::Mid), 40), qPrintable(text.name()));
}

QTEST_MAIN(MainWindowTest)
#include "tst_MainWindow.moc"
