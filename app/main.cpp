#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <memory>

#include "ui/QtDialogSeam.h"
#include "ui/QtTexts.h"
#include "ui/Unit1.h"

// kolvanto [LOGFILE]: the window, with that log loaded as the load action would load it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kolvanto"));
    kolvanto::ui::installGermanQtTexts(app);

    kolvanto::ui::TForm1 form(QCoreApplication::applicationDirPath(), std::make_unique<kolvanto::ui::QtDialogSeam>());
    form.show();

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        form.loadLogFile(QFileInfo(arguments.at(1)).absoluteFilePath());
    return QApplication::exec();
}
