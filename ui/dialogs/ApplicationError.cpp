/*
 * Builds the one-button error box and hands it to whichever DialogSeam the caller supplies.
 */
#include "ui/dialogs/ApplicationError.h"

namespace kolvanto::ui {

QString applicationErrorText(const QString& message)
{
    // The empty test comes first because back() needs a character. A final "!" (0x21) is below "."
    // (0x2E) and gets no full stop; "?" (0x3F) gets one.
    if (message.isEmpty() || message.back().unicode() <= u'.')
        return message;
    return message + QLatin1Char('.');
}

BoxRequest applicationErrorBox(const QString& message)
{
    BoxRequest box;
    box.kind = BoxKind::Error;
    box.title = QStringLiteral("Kolvanto");
    box.text = applicationErrorText(message);
    box.buttons = {BoxButton::Ok};
    box.focus = BoxButton::Ok;
    box.defaultButton = BoxButton::Ok;
    box.escape = BoxButton::Ok;
    return box;
}

void showApplicationError(DialogSeam& dialogs, const QString& message)
{
    dialogs.message(applicationErrorBox(message));
}

} // namespace kolvanto::ui
