#pragma once

#include <vector>

#include "route/fitting/FittingTypes.h"

namespace kolvanto::route::fitting {

// A part of the route: the points first..last (inclusive) of the route's points.
struct RoutePart {
    int firstPoint = 0;
    int lastPoint = 0;

    bool operator==(const RoutePart&) const = default;
};

// Splits the route into parts; consecutive parts share their joint point (one part's last point is
// the next part's first), so that they join. A route of fewer than two points is one part (none
// for no points).
//
// A part ends at the last point before a new day (the day of the fixes' UTC seconds; a point
// whose fix has no time starts no day) when onNewDay is set, and, when gapMinutes is above 0, at
// the last point before a time of more than gapMinutes between two consecutive track fixes (the
// logger was off) and at a stop point whose stop lasted more than gapMinutes (the stop point,
// written where the stop ended, is the joint). Every part that still holds more than
// maxPoints points (when that is 2 or more; below 2 it is off) is cut into parts of maxPoints
// points each, the last one taking the rest. The points must be in track order.
std::vector<RoutePart> splitIntoParts(const std::vector<PickedPoint>& points, const std::vector<TrackFix>& track,
                                      int maxPoints, bool onNewDay, double gapMinutes);

} // namespace kolvanto::route::fitting
