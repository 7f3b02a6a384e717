#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace kolvanto::ui {

// Where a window of that outer size first goes: beside the main window's outer rectangle, on the
// right where the screen has room, else on the left, below or above; where no screen has room
// beside it, wherever it covers the least of the main window. screens: the screens' available
// rectangles. A window larger than a screen is made as large as the screen.
QRect placeBeside(const QRect& mainWindow, QSize size, const QList<QRect>& screens);

// The outer rectangle as it is when it lies wholly on the screens (on one, or across two side by
// side); else moved onto the screen it overlaps most (the nearest when it overlaps none), and made
// smaller where it is larger than that screen.
QRect ontoScreen(const QRect& window, const QList<QRect>& screens);

} // namespace kolvanto::ui
