#pragma once

#include <vector>

#include "core/RuleSettings.h"
#include "route/fitting/FittingTypes.h"

namespace kolvanto::route {

// What a collecting pass of a run gathers for the route fitting: the track of valid fixes that
// are not left out, and the points the rules (or the all-fixes mode) pick on it, in order.
struct FittingCollection {
    bool wantsSeconds = false; // the fixes' UTC seconds, for the jump check and the parts
    bool wantsQuality = false; // their HDOP and satellites, for the weak-fix check
    std::vector<fitting::TrackFix> track;
    std::vector<int> trackLogLines; // with wantsQuality or wantsSeconds: each fix's GGA line
    std::vector<fitting::PickedPoint> points;
};

// The points a writing pass writes and where the route's parts begin.
struct FittingPlan {
    std::vector<char> ruleKept;  // for each point the rules pick, in order: whether it stays
    std::vector<int> shapeFixes; // the track fixes (ascending) that become shape points
    // Among the points written, the index of the first point of each part after the first; that
    // point also ends the part before.
    std::vector<int> partStarts;
};

struct FittingReport;

// The plan of the points to write: the shape points added (rule mode), the budget applied (0:
// none), the parts cut. The report takes the budget, the largest deviation of the planned route,
// the shape points and the part count.
FittingPlan planRoute(const FittingCollection& picked, const core::RuleSettings& rules, int budget,
                      FittingReport& report);

// The largest distance in metres of a track fix from the route between the points that bracket
// it; NaN for fewer than two points.
double largestDeviation(const std::vector<fitting::TrackFix>& track, const std::vector<fitting::PickedPoint>& points);

} // namespace kolvanto::route
