#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <memory>
#include <optional>

#include "ui/dialogs/QtDialogSeam.h"
#include "ui/dialogs/QtTexts.h"
#include "ui/main/MainWindow.h"
#include "ui/text/TextCodec.h"

// kolvanto [LOGFILE]: the window, with that log loaded as the load action would load it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvanto"));
    kolvanto::ui::installGermanQtTexts(app);

    // Every file the program reads or writes is in Windows-1252; without the code page it would
    // garble them.
    if (const std::optional<QString> problem = kolvanto::ui::missingCodePage()) {
        QMessageBox::critical(nullptr, QStringLiteral("Kolvanto"), *problem);
        return 2;
    }

    kolvanto::ui::MainWindow window(QCoreApplication::applicationDirPath(),
                                    std::make_unique<kolvanto::ui::QtDialogSeam>());
    window.show();

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        window.loadLogFile(QFileInfo(arguments.at(1)).absoluteFilePath());
    return QApplication::exec();
}
