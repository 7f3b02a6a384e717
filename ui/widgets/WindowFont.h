#pragma once

#include <QFont>
#include <QStringList>

class QLabel;
class QWidget;

namespace kolvanto::ui {

// Free families with the metrics of the classic dialog font first.
const QStringList& windowFontFamilies();

// The windows' font at a size in pixels.
QFont windowFont(int pixelSize, bool bold = false);

// A caption above a memo or the rule panel: bold, centred, 25 pixels high.
QLabel* captionPanel(const QString& name, const QString& text, QWidget* parent);

} // namespace kolvanto::ui
