#pragma once

#include <vector>

#include "route/fitting/FittingTypes.h"

namespace kolvanto::route::fitting {

// The route's points that a budget keeps.
struct BudgetResult {
    std::vector<int> kept; // indices into the points, ascending
    // The largest distance of a track fix from the kept route's segment that brackets it (the
    // fixes from a kept point's fix to the next kept point's fix), metres; 0 for fewer than two
    // points.
    double largestDeviationMetres = 0;
};

// Reduces the route to at most maxPoints points (a budget below 2 counts as 2).
//
// The points must be in track order (fixIndex not decreasing, each within the track). The first
// and the last point always stay; stops stay unless the first, the last and the stops alone
// exceed the budget: then, once every other point has gone, the shortest stops go (ties: the
// earlier stop). Fixes before the first point and after the last bracket no segment and count
// nowhere. The result is the same for the same input.
//
// Three steps choose the points, each measured exactly against the track's fixes:
// 1. Removal: while there are more points than the budget, the point whose removal gives the
//    smallest largest deviation of the track fixes between its neighbours from the segment joining
//    them goes (ties: the earlier point). Each segment of the route keeps the convex hull of its
//    fixes (short spans are measured fix by fix), so a point's cost takes time in proportion to
//    the two hulls beside it; a removal merges two hulls and updates its two neighbours in an
//    indexed heap (no stale entries, so the heap stays at one entry a point).
// 2. Cover: the smallest deviation limit for which a greedy farthest-reach cover through the
//    first point, the stops and the last point (choosing among the points) fits the budget, found
//    by halving between the deviation of all points and that of step 1; the cover's leftover
//    budget goes to the points nearest the farthest fixes of the worst segments. Of steps 1 and 2
//    the route with the smaller largest deviation is taken: removal one point at a time is blind
//    to what a later removal costs, the cover is not.
// 3. Shifting: while it lowers the largest deviation, an end of the worst segment moves to the
//    point between its neighbours that is best for the two segments beside it (at most 4 times the
//    budget moves, and none once it has measured 20 times the track's fixes).
// So the result is never worse than the removal of step 1. A route of more than 64 times the
// budget's points skips step 1, which would spend its time on points no budget keeps: the cover is
// searched up to the deviation of an evenly spaced route that fits the budget, then shifted.
// On a road's track the hulls stay small (a straight or noisy stretch has a handful of vertices)
// and each cover is about one pass over the fixes, so the whole takes O(n log n) for n points and fixes; fixes on one
// long convex bend make hull vertices of all of them, which bounds step 1 by O(n) per removal at worst. Memory is about
// 30 bytes a point and 16 a fix.
BudgetResult reduceToBudget(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points, int maxPoints);

} // namespace kolvanto::route::fitting
