#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "settings/ProgramFiles.h"
#include "support/WindowFixture.h"
#include "ui/widgets/SpinField.h"

namespace fs = std::filesystem;

namespace {

fs::path fileSystemPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

// Where the window reads and writes its settings when they are not beside the program: the
// user's config folder, made on the first write, and a read-only portable file carried over.
class SettingsPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void userSettingsFileIsMadeOnFirstWrite();
    void readOnlyPortableSettingsAreCarriedToTheUsersFile();

private:
    // A window over the program folder with the user's config folder, the folder beside the
    // program written or not as canWrite says.
    kolvanto::ui::MainWindow& open(bool canWrite);
    int distance() const { return m_window->get<kolvanto::ui::SpinField>("MeterSpin")->value(); }

    std::unique_ptr<kolvanto::test::WindowFixture> m_window;
    std::unique_ptr<QTemporaryDir> m_config;
};

void SettingsPlaceTest::init()
{
    m_window = std::make_unique<kolvanto::test::WindowFixture>();
    m_config = std::make_unique<QTemporaryDir>();
    kolvanto::test::writeFile(m_window->manualPath(), kolvanto::test::WindowFixture::manual());
}

void SettingsPlaceTest::cleanup()
{
    m_window.reset();
    m_config.reset();
}

kolvanto::ui::MainWindow& SettingsPlaceTest::open(bool canWrite)
{
    m_window->form.reset();
    const kolvanto::settings::ProgramFiles files = kolvanto::settings::findProgramFiles(
        fileSystemPath(m_window->programDir.path()), {fileSystemPath(m_config->path()).string(), ""},
        [canWrite](const fs::path&) { return canWrite; });
    auto seam = std::make_unique<kolvanto::test::ScriptedDialogs>();
    m_window->dialogs = seam.get();
    m_window->form = std::make_unique<kolvanto::ui::MainWindow>(files, std::move(seam));
    kolvanto::ui::MainWindow& form = *m_window->form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qWarning("The window did not become active");
    return form;
}

void SettingsPlaceTest::userSettingsFileIsMadeOnFirstWrite()
{
    const QString userFile = m_config->filePath(QStringLiteral("Kolvanto/Kolvanto.Ini"));
    kolvanto::ui::MainWindow& form = open(true);
    QCOMPARE(form.settingsPath(), userFile);
    QCOMPARE(form.programFiles().manual, fileSystemPath(m_window->manualPath()));
    m_window->get<kolvanto::ui::SpinField>("MeterSpin")->setValue(2500);
    form.close();
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QCOMPARE(kolvanto::test::iniValue(kolvanto::test::readFile(userFile), "Setup", "DiM"), QByteArray("2500"));
    QVERIFY(!QFile::exists(m_window->iniPath()));
    // Installed, the file dialogs start in the home folder, not in the program's.
    QCOMPARE(kolvanto::test::iniValue(kolvanto::test::readFile(userFile), "Dir", "NMEA"),
             (QDir::homePath() + QLatin1Char('/')).toUtf8());
}

void SettingsPlaceTest::readOnlyPortableSettingsAreCarriedToTheUsersFile()
{
    const QByteArray portable = QByteArrayLiteral("[Setup]\r\nDiM=777\r\n[Eigenes]\r\nX=1\r\n");
    QVERIFY(m_window->writeIni(portable));
    const QString userFile = m_config->filePath(QStringLiteral("Kolvanto/Kolvanto.Ini"));

    kolvanto::ui::MainWindow& form = open(false);
    QCOMPARE(distance(), 777);
    m_window->get<kolvanto::ui::SpinField>("PauseEdit")->setValue(9);
    form.close();
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    const QByteArray written = kolvanto::test::readFile(userFile);
    QCOMPARE(kolvanto::test::iniValue(written, "Setup", "DiM"), QByteArray("777"));
    QCOMPARE(kolvanto::test::iniValue(written, "Setup", "Stop"), QByteArray("9"));
    QCOMPARE(kolvanto::test::iniValue(written, "Eigenes", "X"), QByteArray("1"));
    QCOMPARE(m_window->ini(), portable);

    // The next start reads the user's file, not the unchanged one beside the program.
    open(false);
    QCOMPARE(m_window->get<kolvanto::ui::SpinField>("PauseEdit")->value(), 9);
}

QTEST_MAIN(SettingsPlaceTest)
#include "tst_SettingsPlace.moc"
