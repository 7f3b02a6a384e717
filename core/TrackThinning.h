#pragma once

#include <span>
#include <vector>

#include "core/MapProjection.h"

namespace kolvanto::core {

// The track thinned to the pixel grid of a zoom level: track holds world pixels at zoom 0, the
// result world pixels at zoom, with a point kept only where it falls into another whole pixel
// than the point kept before it; the last point is always kept. Drawn as a line, the thinned
// track looks as the whole one does, and a day of fixes at 1 Hz shrinks to what the zoom can show.
std::vector<WorldPoint> thinnedTrack(std::span<const WorldPoint> track, int zoom);

// The runs of a polyline that may be seen in the rectangle (world pixels, left/top inclusive):
// pairs of [first, last] indices of points, each run at least two points long (or one point on
// its own), covering every segment whose bounding box meets the rectangle.
struct PointRun {
    std::size_t first = 0;
    std::size_t last = 0;
    bool operator==(const PointRun&) const = default;
};
std::vector<PointRun> visibleRuns(std::span<const WorldPoint> line, double left, double top, double right,
                                  double bottom);

} // namespace kolvanto::core
