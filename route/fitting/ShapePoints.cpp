#include "route/fitting/ShapePoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "route/fitting/GreedyReach.h"

namespace kolvanto::route::fitting {

std::vector<PickedPoint> addShapePoints(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points,
                                        double maxDeviationMetres)
{
    const TrackGeometry geometry(track);
    const double limit = std::isnan(maxDeviationMetres) ? 0.0 : std::max(0.0, maxDeviationMetres);
    std::vector<PickedPoint> result;
    result.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        result.push_back(points[i]);
        if (i + 1 == points.size())
            break;
        const int end = points[i + 1].fixIndex;
        for (int at = points[i].fixIndex; at < end;) {
            const int from = at;
            const int reach = farthestHolding(
                geometry, from, end - from, [from](int k) { return from + 1 + k; }, limit, ReachSearch::Exhaustive);
            // The next fix always holds: there is no fix between.
            at = reach < 0 ? from + 1 : from + 1 + reach;
            if (at < end)
                result.push_back({at, PointKind::Shape, 0});
        }
    }
    return result;
}

} // namespace kolvanto::route::fitting
