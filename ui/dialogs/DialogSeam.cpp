#include "ui/dialogs/DialogSeam.h"

namespace kolvanto::ui {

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
