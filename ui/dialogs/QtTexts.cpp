/*
 * Loads the first German Qt translation it can find and installs it in the application.
 */
#include "ui/dialogs/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace kolvanto::ui {

bool installGermanQtTexts(QCoreApplication& app)
{
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString& folder : folders) {
        // The application, as parent, keeps an installed translator alive after the return; one
        // that fails is deleted before the next folder is tried.
        auto* translator = new QTranslator(&app);
        if (translator->load(QStringLiteral("qtbase_de"), folder) && QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    return false;
}

} // namespace kolvanto::ui
