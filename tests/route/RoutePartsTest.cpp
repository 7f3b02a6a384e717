#include <gtest/gtest.h>

#include "FittingTestSupport.h"
#include "route/fitting/RouteParts.h"

namespace kolvanto::route::fitting {
namespace {

using test::fixAt;
using test::pointOnEveryFix;

// A track with a fix at each of the given seconds of 2024-06-17 (past 86400 the next day).
std::vector<TrackFix> fixesAt(const std::vector<double>& seconds)
{
    std::vector<TrackFix> track;
    for (const double second : seconds)
        track.push_back(fixAt(static_cast<double>(track.size()) * 100, 0, second));
    return track;
}

TEST(RouteParts, SplitsAndSharesTheJointPoints)
{
    struct Case {
        const char* name;
        std::vector<double> seconds; // a point on every fix
        int maxPoints;
        bool onNewDay;
        double gapMinutes;
        std::vector<RoutePart> parts;
    };
    const std::vector<double> tenSeconds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> overMidnight = {86397, 86398, 86399, 86400, 86401, 86402};
    const std::vector<double> withPause = {0, 60, 120, 1320, 1380, 1440};
    const std::vector<Case> cases = {
        {"no split", tenSeconds, 0, false, 0, {{0, 9}}},
        {"by count", tenSeconds, 4, false, 0, {{0, 3}, {3, 6}, {6, 9}}},
        {"by count, a short last part", tenSeconds, 5, false, 0, {{0, 4}, {4, 8}, {8, 9}}},
        {"by count, exactly full", tenSeconds, 10, false, 0, {{0, 9}}},
        {"two points a part", {0, 1, 2}, 2, false, 0, {{0, 1}, {1, 2}}},
        {"at a new day", overMidnight, 0, true, 0, {{0, 2}, {2, 5}}},
        {"a new day not asked", overMidnight, 0, false, 0, {{0, 5}}},
        {"after a pause longer than the limit", withPause, 0, false, 15, {{0, 2}, {2, 5}}},
        {"a pause shorter than the limit", withPause, 0, false, 30, {{0, 5}}},
        {"a pause and a count", withPause, 2, false, 15, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"a new day on the last point splits nothing more", {86398, 86399, 86400}, 0, true, 0, {{0, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TrackFix> track = fixesAt(c.seconds);
        EXPECT_EQ(splitIntoParts(pointOnEveryFix(track.size()), track, c.maxPoints, c.onNewDay, c.gapMinutes), c.parts);
    }
}

// Points on some fixes only: a pause among the fixes between two points ends the part at the
// first of them; a long stop point is itself the joint.
TEST(RouteParts, FindsPausesBetweenPointsAndAtStops)
{
    const std::vector<TrackFix> track = fixesAt({0, 10, 20, 1300, 1310, 1320, 1330, 1340});
    const std::vector<PickedPoint> points = {{0, PointKind::Start, 0},
                                             {1, PointKind::Rule, 0},
                                             {4, PointKind::Rule, 0},
                                             {6, PointKind::Stop, 1200},
                                             {7, PointKind::End, 0}};
    EXPECT_EQ(splitIntoParts(points, track, 0, false, 15), (std::vector<RoutePart>{{0, 1}, {1, 3}, {3, 4}}));
    EXPECT_EQ(splitIntoParts(points, track, 0, false, 25), (std::vector<RoutePart>{{0, 4}}));
}

TEST(RouteParts, ShortRoutesAreOnePart)
{
    EXPECT_TRUE(splitIntoParts({}, {}, 5, true, 10).empty());
    const std::vector<TrackFix> track = fixesAt({0});
    EXPECT_EQ(splitIntoParts(pointOnEveryFix(1), track, 5, true, 10), (std::vector<RoutePart>{{0, 0}}));
    const std::vector<TrackFix> untimed = {fixAt(0, 0), fixAt(100, 0), fixAt(200, 0)};
    EXPECT_EQ(splitIntoParts(pointOnEveryFix(3), untimed, 0, true, 10), (std::vector<RoutePart>{{0, 2}}));
}

} // namespace
} // namespace kolvanto::route::fitting
