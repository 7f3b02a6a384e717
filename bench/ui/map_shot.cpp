// Makes the map picture of the manual and the README: a real log loaded into the window with the
// settings given, a run with the window's rules, the map window opened and drawn into a PNG.
//
//     map_shot LOG INI OUT.png [WIDTH HEIGHT]
//
// INI is copied into a fresh program folder as Kolvanto.Ini (for example with [Pref] GNSS=1 and
// [Karte] Tiles=0 on a machine without a network).

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include "core/LocaleChars.h"
#include "ui/dialogs/QtDialogSeam.h"
#include "ui/main/MainWindow.h"
#include "ui/main/WindowActions.h"
#include "ui/map/MapView.h"
#include "ui/map/MapWindow.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: map_shot LOG INI OUT.png [WIDTH HEIGHT]\n");
        return 64;
    }
    QTemporaryDir programDir;
    if (!QFile::copy(QString::fromLocal8Bit(argv[2]), programDir.filePath(QStringLiteral("Kolvanto.Ini"))))
        return 66;
    // The window reports a program folder without its manual in a box; this one needs none.
    QFile manual(programDir.filePath(QStringLiteral("KVHelp.rtf")));
    if (!manual.open(QIODevice::WriteOnly) || manual.write("{\\rtf1 }") < 0)
        return 73;
    manual.close();
    kolvanto::ui::MainWindow window(programDir.path(), std::make_unique<kolvanto::ui::QtDialogSeam>());
    kolvanto::core::setLocaleChars(window.runOptions(), ',', ':');
    window.show();
    QTest::qWait(200);
    if (!window.loadLogFile(QString::fromLocal8Bit(argv[1])))
        return 66;
    window.actions().generateRoute->trigger();
    window.actions().showMap->trigger();
    auto* map = window.findChild<kolvanto::ui::MapWindow*>(QStringLiteral("KarteForm"));
    if (!map)
        return 70;
    if (argc >= 6)
        map->resize(QString::fromLocal8Bit(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]).toInt());
    map->view()->fitTrack();
    QTest::qWait(500);
    if (!map->grab().save(QString::fromLocal8Bit(argv[3]), "PNG"))
        return 73;
    return 0;
}
