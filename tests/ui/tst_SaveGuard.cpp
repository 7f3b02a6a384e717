#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>

#include "settings/ProgramFiles.h"
#include "support/NmeaLines.h"
#include "support/WindowFixture.h"

using kolvanto::test::readFile;
using kolvanto::test::WindowFixture;
using kolvanto::test::writeFile;

namespace {

namespace fs = std::filesystem;

fs::path fileSystemPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// --- What a child process of this test does (see main) -------------------------------------------

void killSelf(int)
{
    ::kill(::getpid(), SIGKILL);
}

// Saves a listing of some MiB to <folder>/route.rte and is killed with SIGKILL once the file passes
// 1 MiB: a file size limit whose signal it answers so. Returns only if it was not killed.
int killedSave(const QString& folder)
{
    WindowFixture window;
    window.open();
    QString listing;
    for (int i = 0; i < 60000; ++i)
        listing += QStringLiteral("Routenpunkt %1 mit etwas Text dahinter\n").arg(i);
    window.listing()->setPlainText(listing);
    window.dialogs->saveAnswers = {folder + QStringLiteral("/route.rte")};
    ::signal(SIGXFSZ, killSelf);
    const struct rlimit limit {
        1u << 20, 1u << 20
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    window.trigger("SaveNavi");
    return 1;
}

// As the user nobody: the save refuses <folder>/route.rte, which that user may not write, with its
// box, and leaves it as it was. 0 when so.
int refusedReadOnlySave(const QString& folder)
{
    WindowFixture window;
    window.open();
    window.listing()->setPlainText(QStringLiteral("neu\n"));
    const QString target = folder + QStringLiteral("/route.rte");
    window.dialogs->saveAnswers = {target};
    window.trigger("SaveNavi");
    const QStringList expected = {QStringLiteral("Datei ") + target +
                                  QStringLiteral(" ist schreibgesch\u00FCtzt und wird nicht ersetzt.")};
    if (window.dialogs->boxTexts() != expected) {
        qWarning("%s", qPrintable(window.dialogs->boxTexts().join(QLatin1Char('|'))));
        return 1;
    }
    return readFile(target) == "alt\r\n" ? 0 : 2;
}

// Runs this test program again as a child in the mode given; its wait status.
int runChild(const char* mode, const QString& folder, bool asNobody = false)
{
    const QByteArray folderBytes = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::execl("/proc/self/exe", "tst_SaveGuard", "--child", mode, folderBytes.constData(), nullptr);
        ::_exit(101);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace

// The window's save, the same as the converter's -o: never over the loaded log, never over a file
// the user may not write, and nothing left beside the target when killed; the settings file read
// only where it is a file, and not written where there is no user folder.
class SaveGuardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveRefusesTheLoadedLog();
    void saveKeepsAFileTheUserMayNotWrite();
    void killNineDuringASaveLeavesNothing();
    void aFifoAtTheSettingsPlaceIsNotOpened();
    void withoutAUserFolderTheCloseWritesNoSettings();

private:
    std::unique_ptr<WindowFixture> m_window;
    std::unique_ptr<QTemporaryDir> m_temporary;
};

void SaveGuardTest::init()
{
    m_window = std::make_unique<WindowFixture>();
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
}

void SaveGuardTest::cleanup()
{
    m_window.reset();
    m_temporary.reset();
}

// Saving the listing over the log it was made from, by its name, through a link or by a second
// name, is refused with a box: the log stays as it was.
void SaveGuardTest::saveRefusesTheLoadedLog()
{
    m_window->open();
    const QString log = m_temporary->filePath(QStringLiteral("tour1.txt"));
    const QByteArray bytes = kolvanto::test::joinedLines(kolvanto::test::workedExample()).toLatin1();
    QVERIFY(writeFile(log, bytes));
    QVERIFY(QFile::link(log, m_temporary->filePath(QStringLiteral("link.rte"))));
    QCOMPARE(::link(QFile::encodeName(log).constData(),
                    QFile::encodeName(m_temporary->filePath(QStringLiteral("second.rte"))).constData()),
             0);
    m_window->dialogs->openAnswers = {log};
    QVERIFY(m_window->trigger("LoadNMEA"));
    m_window->listing()->setPlainText(QStringLiteral("Route\n"));
    const QStringList names = namesIn(m_temporary->path());
    for (const QString& name :
         {QStringLiteral("tour1.txt"), QStringLiteral("link.rte"), QStringLiteral("second.rte")}) {
        const QString target = m_temporary->filePath(name);
        m_window->dialogs->boxes.clear();
        m_window->dialogs->saveAnswers = {target};
        QVERIFY(m_window->trigger("SaveNavi"));
        QCOMPARE(
            m_window->dialogs->boxTexts(),
            QStringList{QStringLiteral("Datei %1 ist das geladene Log %2 selbst und wird nicht \u00FCberschrieben.")
                            .arg(target, log)});
        QCOMPARE(readFile(log), bytes);
        QCOMPARE(namesIn(m_temporary->path()), names);
    }
    // Another file is written as always.
    m_window->dialogs->boxes.clear();
    m_window->dialogs->saveAnswers = {m_temporary->filePath(QStringLiteral("tour1.rte"))};
    QVERIFY(m_window->trigger("SaveNavi"));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QCOMPARE(readFile(m_temporary->filePath(QStringLiteral("tour1.rte"))), QByteArray("Route\r\n"));
}

// A file the user may not write is not replaced, even where the folder would allow it. Root may
// write any file (access() says so), so run as root the save is made by a child process that has
// become the user nobody.
void SaveGuardTest::saveKeepsAFileTheUserMayNotWrite()
{
    const QString folder = m_temporary->path();
    const QString target = folder + QStringLiteral("/route.rte");
    QVERIFY(writeFile(target, "alt\r\n"));
    const QByteArray name = QFile::encodeName(target);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    if (::geteuid() == 0) {
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), 0444), 0);
        const int status = runChild("read-only-save", folder, true);
        QVERIFY2(WIFEXITED(status), "the child ended by a signal");
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        QCOMPARE(::chmod(name.constData(), 0444), 0);
        QCOMPARE(refusedReadOnlySave(folder), 0);
    }
    QCOMPARE(readFile(target), QByteArray("alt\r\n"));
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("route.rte")});
}

// kill -9 of the window while its save is on the way to the disk leaves no file beside the target,
// and the earlier file as it was.
void SaveGuardTest::killNineDuringASaveLeavesNothing()
{
    const QString folder = m_temporary->path();
    QVERIFY(writeFile(folder + QStringLiteral("/route.rte"), "alte Route"));
    const int status = runChild("killed-save", folder);
    QVERIFY2(WIFSIGNALED(status), "the child was not killed");
    QCOMPARE(WTERMSIG(status), SIGKILL);
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("route.rte")});
    QCOMPARE(readFile(folder + QStringLiteral("/route.rte")), QByteArray("alte Route"));
}

// A FIFO at the settings file's place is not opened: the window shows its cannot-open box at the
// start and again at the close, goes on with its defaults, and nothing blocks waiting for a
// writer.
void SaveGuardTest::aFifoAtTheSettingsPlaceIsNotOpened()
{
    const QByteArray ini = QFile::encodeName(m_window->iniPath());
    QCOMPARE(::mkfifo(ini.constData(), 0644), 0);
    kolvanto::ui::MainWindow& form = m_window->open();
    const QString cannotOpen =
        QStringLiteral("Datei ") + m_window->iniPath() + QStringLiteral(" kann nicht ge\u00F6ffnet werden.");
    QCOMPARE(m_window->dialogs->boxTexts(), QStringList{cannotOpen});
    form.close();
    QCOMPARE(m_window->dialogs->boxTexts(), (QStringList{cannotOpen, cannotOpen}));
    struct stat status {};
    QCOMPARE(::lstat(ini.constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

// Without a user folder and without a settings file beside the program, the close says there is
// nowhere to write, and makes no file beside the program (which would override the user's own
// settings from then on).
void SaveGuardTest::withoutAUserFolderTheCloseWritesNoSettings()
{
    QVERIFY(writeFile(m_window->manualPath(), WindowFixture::manual()));
    const kolvanto::settings::ProgramFiles files =
        kolvanto::settings::findProgramFiles(fileSystemPath(m_window->programDir.path()), {});
    auto seam = std::make_unique<kolvanto::test::ScriptedDialogs>();
    m_window->dialogs = seam.get();
    m_window->form = std::make_unique<kolvanto::ui::MainWindow>(files, std::move(seam));
    kolvanto::ui::MainWindow& form = *m_window->form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    form.close();
    QCOMPARE(m_window->dialogs->boxTexts(),
             QStringList{QStringLiteral("Die Einstellungen k\u00F6nnen nirgends gespeichert werden: es gibt keinen "
                                        "Benutzerordner (HOME und XDG_CONFIG_HOME fehlen oder sind keine absoluten "
                                        "Pfade)")});
    QVERIFY(!QFile::exists(m_window->iniPath()));
    QCOMPARE(namesIn(m_window->programDir.path()), QStringList{QStringLiteral("KVHelp.rtf")});
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        QApplication application(argc, argv);
        const QString folder = QFile::decodeName(argv[3]);
        if (std::strcmp(argv[2], "killed-save") == 0)
            return killedSave(folder);
        return refusedReadOnlySave(folder);
    }
    QApplication application(argc, argv);
    SaveGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SaveGuard.moc"
