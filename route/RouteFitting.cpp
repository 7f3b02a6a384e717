#include "route/RouteFitting.h"

#include <algorithm>
#include <limits>

#include "route/RouteRun.h"
#include "route/fitting/PointBudget.h"
#include "route/fitting/RouteParts.h"
#include "route/fitting/ShapePoints.h"
#include "route/fitting/TrackGeometry.h"

namespace kolvanto::route {

double largestDeviation(const std::vector<fitting::TrackFix>& track, const std::vector<fitting::PickedPoint>& points)
{
    if (points.size() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    const fitting::TrackGeometry geometry(track);
    double largest = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int from = points[i - 1].fixIndex;
        const int to = points[i].fixIndex;
        if (to > from)
            largest = std::max(largest, geometry.largestDeviation(from, to, from, to));
    }
    return largest;
}

FittingPlan planRoute(const FittingCollection& picked, const core::RuleSettings& rules, int budget,
                      FittingReport& report)
{
    // In the all-fixes mode every fix is a point already: the route is the track.
    std::vector<fitting::PickedPoint> withShape;
    if (rules.keepShape && !rules.allFixes)
        withShape = fitting::addShapePoints(picked.track, picked.points, rules.maxDeviation);
    const std::vector<fitting::PickedPoint>& points = rules.keepShape && !rules.allFixes ? withShape : picked.points;

    std::vector<int> kept;
    if (budget > 0 && points.size() > static_cast<std::size_t>(budget)) {
        kept = fitting::reduceToBudget(picked.track, points, budget).kept;
    } else {
        kept.resize(points.size());
        for (std::size_t i = 0; i < kept.size(); ++i)
            kept[i] = static_cast<int>(i);
    }

    FittingPlan plan;
    plan.ruleKept.assign(picked.points.size(), 0);
    std::vector<fitting::PickedPoint> route;
    route.reserve(kept.size());
    std::size_t next = 0;    // the next kept index
    std::size_t ordinal = 0; // the rules' points passed
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool keeps = next < kept.size() && kept[next] == static_cast<int>(i);
        if (keeps) {
            ++next;
            route.push_back(points[i]);
        }
        if (points[i].kind == fitting::PointKind::Shape) {
            if (keeps)
                plan.shapeFixes.push_back(points[i].fixIndex);
        } else {
            plan.ruleKept[ordinal++] = keeps ? 1 : 0;
        }
    }

    const std::vector<fitting::RoutePart> parts =
        fitting::splitIntoParts(route, picked.track, rules.splitByPoints ? rules.splitPoints : 0, rules.splitByDay,
                                rules.splitByGap ? rules.splitGapMinutes : 0.0);
    for (std::size_t p = 1; p < parts.size(); ++p)
        plan.partStarts.push_back(parts[p].firstPoint);

    report.budget = budget;
    report.largestDeviationMetres = largestDeviation(picked.track, route);
    report.shapePoints = static_cast<int>(plan.shapeFixes.size());
    report.partCount = std::max<int>(1, static_cast<int>(parts.size()));
    return plan;
}

} // namespace kolvanto::route
