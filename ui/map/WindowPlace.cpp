#include "ui/map/WindowPlace.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace kolvanto::ui {

namespace {

// Pixels left between the main window and the map beside it.
constexpr int kGap = 6;

qint64 area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

QSize boundedBy(QSize size, const QRect& screen)
{
    return size.boundedTo(screen.size()).expandedTo(QSize(1, 1));
}

// The rectangle of that size at that place, moved the least that puts it wholly on the screen.
QRect clampedInto(QPoint topLeft, QSize size, const QRect& screen)
{
    const int x = std::clamp(topLeft.x(), screen.left(), screen.left() + screen.width() - size.width());
    const int y = std::clamp(topLeft.y(), screen.top(), screen.top() + screen.height() - size.height());
    return {QPoint(x, y), size};
}

} // namespace

QRect placeBeside(const QRect& mainWindow, QSize size, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return {mainWindow.topRight() + QPoint(1 + kGap, 0), size};
    // The best place covers the least of the main window; among equals the one on the side first
    // in the order right, left, below, above, and on that side the nearest to the right-hand
    // side, top edges level.
    const QPoint preferred = mainWindow.topRight() + QPoint(1 + kGap, 0);
    auto side = [&mainWindow](const QRect& place) {
        if (place.left() > mainWindow.right())
            return 0;
        if (place.right() < mainWindow.left())
            return 1;
        if (place.top() > mainWindow.bottom())
            return 2;
        return place.bottom() < mainWindow.top() ? 3 : 4;
    };
    QRect best;
    std::tuple<qint64, int, int> bestRank{std::numeric_limits<qint64>::max(), 0, 0};
    for (const QRect& screen : screens) {
        const QSize fitted = boundedBy(size, screen);
        const int xs[] = {mainWindow.right() + 1 + kGap, mainWindow.left() - kGap - fitted.width(), screen.left(),
                          screen.left() + screen.width() - fitted.width(), mainWindow.left()};
        const int ys[] = {mainWindow.top(), mainWindow.bottom() + 1 + kGap, mainWindow.top() - kGap - fitted.height(),
                          screen.top(), screen.top() + screen.height() - fitted.height()};
        for (const int x : xs)
            for (const int y : ys) {
                const QRect candidate = clampedInto(QPoint(x, y), fitted, screen);
                const std::tuple<qint64, int, int> rank{area(candidate.intersected(mainWindow)), side(candidate),
                                                        (candidate.topLeft() - preferred).manhattanLength()};
                if (rank < bestRank) {
                    best = candidate;
                    bestRank = rank;
                }
            }
    }
    return best;
}

QRect ontoScreen(const QRect& window, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return window;
    const QRect* target = nullptr;
    qint64 mostShared = 0;
    qint64 onScreens = 0;
    for (const QRect& screen : screens) {
        const qint64 shared = area(screen.intersected(window));
        onScreens += shared;
        if (shared > mostShared) {
            mostShared = shared;
            target = &screen;
        }
    }
    // Wholly on the screens, if on more than one of them.
    if (onScreens >= area(window))
        return window;
    if (!target) {
        int nearest = std::numeric_limits<int>::max();
        for (const QRect& screen : screens) {
            const QPoint to = clampedInto(window.center(), QSize(1, 1), screen).topLeft();
            if (const int distance = (to - window.center()).manhattanLength(); distance < nearest) {
                nearest = distance;
                target = &screen;
            }
        }
    }
    return clampedInto(window.topLeft(), boundedBy(window.size(), *target), *target);
}

} // namespace kolvanto::ui
