#pragma once

#include "ui/dialogs/DialogSeam.h"

namespace kolvanto::ui {

// The text of the application's error box: the message followed by "." unless it is empty or its
// last character is "." or one of lower code ("Stream-Write-Fehler" gets one, "... erkannt." not).
QString applicationErrorText(const QString& message);

// The application's error box: title "Kolvanto", error icon, one OK button.
BoxRequest applicationErrorBox(const QString& message);

// Shows the application's error box for the message through the seam.
void showApplicationError(DialogSeam& dialogs, const QString& message);

} // namespace kolvanto::ui
