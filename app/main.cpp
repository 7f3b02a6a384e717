#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Version.h"
#include "settings/ProgramFiles.h"
#include "ui/dialogs/QtDialogSeam.h"
#include "ui/dialogs/QtTexts.h"
#include "ui/main/MainWindow.h"

namespace {

constexpr const char* kHelp =
    "Aufruf: kolvanto [LOGDATEI]\n"
    "\n"
    "Das Fenster von Kolvanto: wandelt das NMEA-Log eines GPS-Empf\u00E4ngers in Routendaten um\n"
    "(Navigon MN|4.2, Microsoft AutoRoute, eine CSV-Tabelle oder GPX 1.1). Mit LOGDATEI l\u00E4dt\n"
    "es dieses Log, wie \"NMEA GPS Log Datei laden\" es laden w\u00FCrde. Die Befehlszeilenfassung\n"
    "ist kolvanto-cli.\n"
    "\n"
    "Optionen:\n"
    "  -h, --help     diese Hilfe zeigen\n"
    "      --version  die Programmversion zeigen\n";

// --help and --version are answered before any window exists, so that they work without a display.
bool answeredWithoutWindow(int argc, char* argv[])
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kHelp, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("kolvanto %s\n", kolvanto::core::kVersion);
        return true;
    }
    return false;
}

} // namespace

// kolvanto [LOGFILE]: the window, with that log loaded as the load action would load it.
int main(int argc, char* argv[])
{
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvanto"));
    QApplication::setDesktopFileName(QStringLiteral("de.kolvanto.Kolvanto"));
    kolvanto::ui::installGermanQtTexts(app);

    const std::filesystem::path programDir(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    kolvanto::ui::MainWindow window(
        kolvanto::settings::findProgramFiles(programDir, kolvanto::settings::userFoldersFromEnvironment()),
        std::make_unique<kolvanto::ui::QtDialogSeam>());
    window.show();

    // The log's name as the command line gives it, byte for byte: a name that is not UTF-8 opens
    // too, where Qt's decoding of the arguments would spoil it.
    if (argc > 1) {
        QByteArray path(argv[1]);
        while (path.startsWith("./"))
            path.remove(0, 2);
        if (!path.startsWith('/'))
            path = QFile::encodeName(QDir::currentPath()) + '/' + path;
        window.loadLocalFile(path);
    }
    return QApplication::exec();
}
