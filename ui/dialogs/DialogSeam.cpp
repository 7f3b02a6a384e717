/*
 * Supplies the parts of the seam that need no real dialog: a default openFile built on
 * openFileName, the URL-to-bytes conversion and the German button captions.
 */
#include "ui/dialogs/DialogSeam.h"

#include <QFile>
#include <QUrl>

namespace kolvanto::ui {

std::optional<FileChoice> DialogSeam::openFile(const FileRequest& request)
{
    const std::optional<QString> path = openFileName(request);
    if (!path)
        return std::nullopt;
    // openFileName reports no change of filter, so the requested one is passed back, possibly
    // empty.
    return FileChoice{QFile::encodeName(*path), request.selectedFilter};
}

QByteArray localFilePath(const QUrl& url)
{
    // A fully encoded path is pure ASCII, so toLatin1 loses nothing; "%FC" then becomes the single
    // byte 0xFC.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QString boxButtonCaption(BoxButton button)
{
    switch (button) {
    case BoxButton::Yes:
        return QStringLiteral("&Ja");
    case BoxButton::No:
        return QStringLiteral("&Nein");
    case BoxButton::Ok:
        return QStringLiteral("OK");
    case BoxButton::Cancel:
        return QStringLiteral("Abbrechen");
    case BoxButton::Abort:
        return QStringLiteral("&Abbrechen");
    case BoxButton::Retry:
        return QStringLiteral("&Wiederholen");
    case BoxButton::Ignore:
        return QStringLiteral("&Ignorieren");
    }
    return {};
}

} // namespace kolvanto::ui
