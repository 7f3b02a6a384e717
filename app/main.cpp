#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <memory>

#include "ui/dialogs/QtDialogSeam.h"
#include "ui/dialogs/QtTexts.h"
#include "ui/main/MainWindow.h"

// kolvanto [LOGFILE]: the window, with that log loaded as the load action would load it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvanto"));
    kolvanto::ui::installGermanQtTexts(app);

    kolvanto::ui::MainWindow window(QCoreApplication::applicationDirPath(),
                                    std::make_unique<kolvanto::ui::QtDialogSeam>());
    window.show();

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        window.loadLogFile(QFileInfo(arguments.at(1)).absoluteFilePath());
    return QApplication::exec();
}
