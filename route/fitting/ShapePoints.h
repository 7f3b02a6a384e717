#pragma once

#include <vector>

#include "route/fitting/FittingTypes.h"

namespace kolvanto::route::fitting {

// Adds points of kind Shape so that every track fix between two route points lies within
// maxDeviationMetres of the segment joining the route points that bracket it (the measure of
// TrackGeometry). Returns the points with the added ones, in track order; the given points keep
// their order and values. The points must be in track order; fixes before the first point and
// after the last are bracketed by no segment and add nothing. A limit of 0 or less (or NaN) asks
// for every fix off the segment, to rounding, to become a point.
//
// Between two route points the shape points are chosen greedily: from the last point, the
// farthest fix that can be the next point while the fixes in between stay within the limit (a
// segment is taken only after all its fixes were measured, so the guarantee is exact). The
// farthest reach is found by narrowing the sector of directions that can still hold the fixes
// passed (a necessary condition that ends the search where it empties) and measuring the ends it
// admits from the farthest back. Greedy reach is not always the fewest (the exact fewest needs a
// search over all pairs of fixes, quadratic and more); on road-like tracks it adds under a tenth
// more points than the fewest, and on a road its cost is about linear in the fixes.
//
// With the rules: shape points are added after the rules have picked their points and are not
// held back by the minimum distance between points (which would break the guarantee wherever the
// road bends sharply within the minimum distance); the rules' own points keep their minimum
// distance among themselves. With a point budget: the budget is applied after the shape points
// and wins: it weighs shape points like the rules' points by the shape they hold, and the route's
// largest deviation is then that of the budget's result, reported with it, and may exceed the limit.
std::vector<PickedPoint> addShapePoints(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points,
                                        double maxDeviationMetres);

} // namespace kolvanto::route::fitting
