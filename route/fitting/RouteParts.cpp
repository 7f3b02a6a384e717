#include "route/fitting/RouteParts.h"

#include <algorithm>
#include <cmath>

namespace kolvanto::route::fitting {

namespace {

std::size_t index(int i)
{
    return static_cast<std::size_t>(i);
}

double secondsOf(const std::vector<PickedPoint>& points, const std::vector<TrackFix>& track, int point)
{
    return track[index(points[index(point)].fixIndex)].seconds;
}

// The points before which a new day begins: each such point's predecessor ends a part.
void addDayJoints(const std::vector<PickedPoint>& points, const std::vector<TrackFix>& track, std::vector<int>& joints)
{
    double lastDay = std::nan("");
    for (int point = 0; point < static_cast<int>(points.size()); ++point) {
        const double seconds = secondsOf(points, track, point);
        if (std::isnan(seconds))
            continue;
        const double day = std::floor(seconds / 86400.0);
        if (!std::isnan(lastDay) && day != lastDay)
            joints.push_back(point - 1);
        lastDay = day;
    }
}

// The largest time between consecutive fixes first..last, in seconds (0 where no time is known).
double largestGap(const std::vector<TrackFix>& track, int first, int last)
{
    double largest = 0;
    for (int fix = first; fix < last; ++fix) {
        const double gap = track[index(fix + 1)].seconds - track[index(fix)].seconds;
        if (gap > largest)
            largest = gap;
    }
    return largest;
}

void addPauseJoints(const std::vector<PickedPoint>& points, const std::vector<TrackFix>& track, double gapSeconds,
                    std::vector<int>& joints)
{
    for (int point = 0; point < static_cast<int>(points.size()); ++point) {
        const PickedPoint& picked = points[index(point)];
        if (picked.kind == PointKind::Stop && picked.stopSeconds > gapSeconds)
            joints.push_back(point);
        if (point > 0 && largestGap(track, points[index(point - 1)].fixIndex, picked.fixIndex) > gapSeconds)
            joints.push_back(point - 1);
    }
}

} // namespace

std::vector<RoutePart> splitIntoParts(const std::vector<PickedPoint>& points, const std::vector<TrackFix>& track,
                                      int maxPoints, bool onNewDay, double gapMinutes)
{
    std::vector<RoutePart> parts;
    const int last = static_cast<int>(points.size()) - 1;
    if (last < 0)
        return parts;
    std::vector<int> joints;
    if (onNewDay)
        addDayJoints(points, track, joints);
    if (gapMinutes > 0)
        addPauseJoints(points, track, gapMinutes * 60.0, joints);
    // The first and the last point join nothing.
    joints.erase(std::remove_if(joints.begin(), joints.end(), [last](int j) { return j <= 0 || j >= last; }),
                 joints.end());
    std::sort(joints.begin(), joints.end());
    joints.erase(std::unique(joints.begin(), joints.end()), joints.end());
    joints.push_back(last);
    int first = 0;
    for (const int end : joints) {
        if (maxPoints >= 2) {
            for (; end - first + 1 > maxPoints; first += maxPoints - 1)
                parts.push_back({first, first + maxPoints - 1});
        }
        parts.push_back({first, end});
        first = end;
    }
    return parts;
}

} // namespace kolvanto::route::fitting
