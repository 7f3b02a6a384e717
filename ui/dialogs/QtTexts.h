#pragma once

class QCoreApplication;

namespace kolvanto::ui {

// Puts Qt's own dialog texts (file and print dialogs, standard buttons) into German, as the rest
// of the window is. They come from Qt's translation files, looked for in Qt's translation folder
// and in a "translations" folder beside the program. False when none was found: the texts then
// stay English and nothing else changes.
bool installGermanQtTexts(QCoreApplication& app);

} // namespace kolvanto::ui
