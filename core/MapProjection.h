#pragma once

#include <cstdint>
#include <vector>

namespace kolvanto::core {

// Web Mercator as web maps use it: the world is a square of 256 << zoom pixels at a zoom level,
// x growing east from the date line at 180° W, y growing south from 85.0511° N. Tiles are
// 256-pixel squares numbered x, y from the top left; the numbers wrap around the date line in x.

inline constexpr int kTileSize = 256;
inline constexpr int kMinZoom = 0;
inline constexpr int kMaxZoom = 19;
// The latitude where the square world ends: atan(sinh(pi)) in degrees.
inline constexpr double kMaxLatitude = 85.0511287798;

// A point in world pixels at one zoom level.
struct WorldPoint {
    double x = 0;
    double y = 0;
    bool operator==(const WorldPoint&) const = default;
};

struct LatLon {
    double latitude = 0;  // degrees, negative in the south
    double longitude = 0; // degrees, negative in the west
    bool operator==(const LatLon&) const = default;
};

// The tile that holds a world pixel, and a tile's address.
struct TileId {
    int zoom = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileId&) const = default;
    auto operator<=>(const TileId&) const = default;
};

// The visible tiles: columns first..last (last may pass the world's width, so that a view over
// the date line stays one range; wrappedTileX brings a column into the world), rows clamped to
// the world.
struct TileRange {
    int zoom = 0;
    int firstX = 0, lastX = -1;
    int firstY = 0, lastY = -1;
    bool empty() const { return lastX < firstX || lastY < firstY; }
};

// The size of the world in pixels at a zoom level: 256 at zoom 0, doubling with every level.
double worldSize(int zoom);

// The latitude clamped to the square world (±85.0511°).
double clampLatitude(double latitude);

// Degrees to world pixels at the zoom. The latitude is clamped first; a longitude outside
// -180..180 gives an x outside the world, which wrappedWorldX brings back.
WorldPoint project(LatLon position, int zoom);

// World pixels back to degrees; x outside the world gives a longitude outside -180..180.
LatLon unproject(WorldPoint point, int zoom);

// x brought into 0 <= x < worldSize(zoom) by whole turns of the world.
double wrappedWorldX(double x, int zoom);

// A tile column brought into 0 <= x < 2^zoom by whole turns of the world: -1 is the last column.
int wrappedTileX(int x, int zoom);

// The tile holding the world pixel (x wrapped into the world, y clamped to it).
TileId tileAt(WorldPoint point, int zoom);

// The tiles that cover the view whose top left corner lies at the world pixel origin and that
// is width by height pixels large.
TileRange visibleTiles(WorldPoint origin, double width, double height, int zoom);

// Metres on the ground that one pixel spans at that latitude and zoom (equator radius 6378137 m).
double metresPerPixel(double latitude, int zoom);

// The longest "round" length of 1, 2 or 5 times a power of ten metres that is not longer than
// maxMetres; 0 for less than 1 m.
double niceScaleLength(double maxMetres);

// The largest zoom at which the box from a to b (world pixels at zoom 0) fits into width by
// height pixels, between kMinZoom and kMaxZoom.
int zoomToFit(WorldPoint a, WorldPoint b, double width, double height);

} // namespace kolvanto::core
