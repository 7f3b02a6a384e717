#include "core/MapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kolvanto::core {

namespace {

constexpr double kEquatorRadiusMetres = 6378137.0;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

int tileCount(int zoom)
{
    return 1 << zoom;
}

} // namespace

double worldSize(int zoom)
{
    return std::ldexp(static_cast<double>(kTileSize), zoom);
}

double clampLatitude(double latitude)
{
    return std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
}

WorldPoint project(LatLon position, int zoom)
{
    const double size = worldSize(zoom);
    const double sine = std::sin(radians(clampLatitude(position.latitude)));
    const double x = (position.longitude + 180.0) / 360.0 * size;
    const double y = (0.5 - std::log((1.0 + sine) / (1.0 - sine)) / (4.0 * std::numbers::pi)) * size;
    return {x, y};
}

LatLon unproject(WorldPoint point, int zoom)
{
    const double size = worldSize(zoom);
    const double longitude = point.x / size * 360.0 - 180.0;
    const double mercator = std::numbers::pi * (1.0 - 2.0 * point.y / size);
    return {degrees(std::atan(std::sinh(mercator))), longitude};
}

double wrappedWorldX(double x, int zoom)
{
    const double size = worldSize(zoom);
    const double wrapped = std::fmod(x, size);
    return wrapped < 0 ? wrapped + size : wrapped;
}

int wrappedTileX(int x, int zoom)
{
    const int count = tileCount(zoom);
    const int wrapped = x % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

TileId tileAt(WorldPoint point, int zoom)
{
    const int last = tileCount(zoom) - 1;
    const int x = std::min(last, static_cast<int>(std::floor(wrappedWorldX(point.x, zoom) / kTileSize)));
    const int y = std::clamp(static_cast<int>(std::floor(point.y / kTileSize)), 0, last);
    return {zoom, x, y};
}

TileRange visibleTiles(WorldPoint origin, double width, double height, int zoom)
{
    TileRange range;
    range.zoom = zoom;
    if (width <= 0 || height <= 0)
        return range;
    // The columns run on past the world's edges; the view may show the world more than once.
    range.firstX = static_cast<int>(std::floor(origin.x / kTileSize));
    range.lastX = static_cast<int>(std::ceil((origin.x + width) / kTileSize)) - 1;
    range.firstY = std::max(0, static_cast<int>(std::floor(origin.y / kTileSize)));
    range.lastY = std::min(tileCount(zoom) - 1, static_cast<int>(std::ceil((origin.y + height) / kTileSize)) - 1);
    return range;
}

double metresPerPixel(double latitude, int zoom)
{
    return 2.0 * std::numbers::pi * kEquatorRadiusMetres * std::cos(radians(clampLatitude(latitude))) / worldSize(zoom);
}

double niceScaleLength(double maxMetres)
{
    if (!(maxMetres >= 1.0))
        return 0;
    const double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= maxMetres)
            return step * power;
    return power;
}

int zoomToFit(WorldPoint a, WorldPoint b, double width, double height)
{
    const double spanX = std::abs(b.x - a.x);
    const double spanY = std::abs(b.y - a.y);
    for (int zoom = kMaxZoom; zoom > kMinZoom; --zoom) {
        const double scale = std::ldexp(1.0, zoom);
        if (spanX * scale <= width && spanY * scale <= height)
            return zoom;
    }
    return kMinZoom;
}

} // namespace kolvanto::core
