#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "FittingTestSupport.h"
#include "route/RouteFitting.h"
#include "route/fitting/GreedyReach.h"
#include "route/fitting/ShapePoints.h"

namespace kolvanto::route::fitting {
namespace {

using test::bruteDeviation;
using test::bruteDistance;
using test::trackThrough;

std::vector<int> fixesOf(const std::vector<PickedPoint>& points)
{
    std::vector<int> fixes;
    for (const PickedPoint& point : points)
        fixes.push_back(point.fixIndex);
    return fixes;
}

std::vector<PickedPoint> ends(const std::vector<TrackFix>& track)
{
    return {{0, PointKind::Start, 0}, {static_cast<int>(track.size()) - 1, PointKind::End, 0}};
}

// The given points are all still there, in order and unchanged, and every other point is a
// shape point on a fix of its own between them.
void expectGivenPointsKept(const std::vector<PickedPoint>& given, const std::vector<PickedPoint>& result)
{
    std::vector<PickedPoint> rest;
    for (const PickedPoint& point : result)
        if (point.kind != PointKind::Shape)
            rest.push_back(point);
    EXPECT_EQ(rest, given);
    for (std::size_t i = 1; i < result.size(); ++i)
        EXPECT_LE(result[i - 1].fixIndex, result[i].fixIndex);
}

// The fewest points between the ends that hold every fix within the limit: a shortest path over
// all pairs of fixes whose segment holds the fixes between them.
std::size_t fewestPoints(const std::vector<TrackFix>& track, double limit)
{
    const std::size_t n = track.size();
    std::vector<std::size_t> steps(n, std::numeric_limits<std::size_t>::max());
    steps[0] = 0;
    for (std::size_t from = 0; from < n; ++from) {
        for (std::size_t to = from + 1; to < n; ++to) {
            bool holds = true;
            for (std::size_t fix = from + 1; fix < to && holds; ++fix)
                holds = bruteDistance(track[fix], track[from], track[to]) <= limit;
            if (holds)
                steps[to] = std::min(steps[to], steps[from] + 1);
        }
    }
    return steps[n - 1] + 1;
}

TEST(ShapePoints, AddsWhatTheShapeNeeds)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> metres;
        double limit;
        std::vector<int> fixes; // of all points, the given ends included
    };
    const std::vector<Case> cases = {
        {"a straight line adds nothing", {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}, 1, {0, 4}},
        {"an L adds its corner",
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {300, 100}, {300, 200}, {300, 300}},
         10,
         {0, 3, 6}},
        {"a bump within the limit adds nothing", {{0, 0}, {100, 0}, {200, 9}, {300, 0}, {400, 0}}, 10, {0, 4}},
        {"a bump beyond it adds its top", {{0, 0}, {100, 0}, {200, 11}, {300, 0}, {400, 0}}, 10, {0, 2, 4}},
        {"a track that turns back is held by its far end",
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {200, 0}, {100, 0}},
         10,
         {0, 3, 5}},
        {"a limit of zero makes every bend a point", {{0, 0}, {100, 3}, {200, 0}, {300, 3}}, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TrackFix> track = trackThrough(c.metres);
        const std::vector<PickedPoint> result = addShapePoints(track, ends(track), c.limit);
        EXPECT_EQ(fixesOf(result), c.fixes);
        expectGivenPointsKept(ends(track), result);
    }
}

// Every fix lies within the limit of its segment, by brute force, on random walks with rule
// points every so often and on the real logs; the given points stay as they were.
TEST(ShapePoints, HoldEveryFixWithinTheLimit)
{
    std::mt19937 random(25);
    std::vector<std::pair<std::string, std::vector<TrackFix>>> tracks = test::realTracks(20);
    for (int walk = 0; walk < 3; ++walk) {
        std::normal_distribution<double> step(0, 25);
        std::vector<std::pair<double, double>> metres = {{0, 0}};
        for (int i = 0; i < 2000; ++i)
            metres.emplace_back(metres.back().first + 15 + step(random), metres.back().second + step(random));
        tracks.emplace_back("walk " + std::to_string(walk), trackThrough(metres));
    }
    ASSERT_GT(tracks.size(), 5u);
    for (const auto& [name, track] : tracks) {
        std::vector<PickedPoint> given;
        for (int fix = 0; fix < static_cast<int>(track.size()); fix += 37)
            given.push_back({fix, fix == 0 ? PointKind::Start : PointKind::Rule, 0});
        given.push_back({static_cast<int>(track.size()) - 1, PointKind::End, 0});
        for (const double limit : {2.0, 10.0, 50.0}) {
            SCOPED_TRACE(name + " within " + std::to_string(limit));
            const std::vector<PickedPoint> result = addShapePoints(track, given, limit);
            EXPECT_LE(bruteDeviation(track, fixesOf(result)), limit);
            expectGivenPointsKept(given, result);
        }
    }
}

// Road-like tracks (a drive of slowly changing heading with a few metres of noise): the greedy
// reach needs at most a tenth more points than the fewest that a search over all pairs finds.
TEST(ShapePoints, AddsNearlyTheFewestPoints)
{
    std::mt19937 random(7);
    std::size_t greedyTotal = 0;
    std::size_t fewestTotal = 0;
    for (int drive = 0; drive < 30; ++drive) {
        std::normal_distribution<double> turn(0, 0.15);
        std::normal_distribution<double> noise(0, 3);
        std::vector<std::pair<double, double>> road = {{0, 0}};
        double heading = 0;
        for (int i = 0; i < 150; ++i) {
            heading += turn(random);
            road.emplace_back(road.back().first + 15 * std::cos(heading), road.back().second + 15 * std::sin(heading));
        }
        std::vector<std::pair<double, double>> metres;
        for (const auto& [east, north] : road)
            metres.emplace_back(east + noise(random), north + noise(random));
        const std::vector<TrackFix> track = trackThrough(metres);
        const std::size_t greedy = addShapePoints(track, ends(track), 10).size();
        const std::size_t fewest = fewestPoints(track, 10);
        SCOPED_TRACE(drive);
        EXPECT_GE(greedy, fewest);
        greedyTotal += greedy;
        fewestTotal += fewest;
    }
    EXPECT_LE(greedyTotal * 10, fewestTotal * 11);
}

// The sector of directions is a necessary condition: wherever a segment holds every fix between
// its ends, the sector stays open over those fixes and admits the end. Random walks that wind
// about their start, in every direction and at several limits, test every pair of fixes.
TEST(ShapePoints, SectorNeverRulesOutAnEndThatHolds)
{
    std::mt19937 random(26);
    for (int walk = 0; walk < 12; ++walk) {
        std::normal_distribution<double> step(0, walk % 3 == 0 ? 4.0 : 30.0);
        std::vector<std::pair<double, double>> metres = {{0, 0}};
        const double drift = walk % 2 == 0 ? 0.0 : 12.0;
        for (int i = 0; i < 60; ++i)
            metres.emplace_back(metres.back().first + drift + step(random), metres.back().second + step(random));
        const std::vector<TrackFix> track = trackThrough(metres);
        const TrackGeometry geometry(track);
        for (const double limit : {1.0, 10.0, 40.0}) {
            for (int from = 0; from < geometry.size(); ++from) {
                Sector sector(geometry, from, limit);
                bool open = true;
                for (int end = from + 1; end < geometry.size(); ++end) {
                    if (holdsWithin(geometry, from, end, limit)) {
                        SCOPED_TRACE("walk " + std::to_string(walk) + " from " + std::to_string(from) + " to " +
                                     std::to_string(end) + " within " + std::to_string(limit));
                        ASSERT_TRUE(open);
                        ASSERT_TRUE(sector.admits(end));
                    }
                    open = open && sector.pass(end);
                }
            }
        }
    }
}

// Fix by fix, the stream chooses the shape points that addShapePoints chooses over the whole
// track, and measures the same largest deviation: on random walks, on the real logs and on a
// track over longitude 180, with points on the first fix before it comes, two points on one fix,
// and long stretches without a point.
TEST(ShapePoints, StreamChoosesAsTheWholeTrackDoes)
{
    std::mt19937 random(27);
    std::vector<std::pair<std::string, std::vector<TrackFix>>> tracks = test::realTracks(20);
    for (int walk = 0; walk < 3; ++walk) {
        std::normal_distribution<double> step(0, 25);
        std::vector<std::pair<double, double>> metres = {{0, 0}};
        for (int i = 0; i < 1500; ++i)
            metres.emplace_back(metres.back().first + 15 + step(random), metres.back().second + step(random));
        tracks.emplace_back("walk " + std::to_string(walk), trackThrough(metres));
    }
    std::vector<TrackFix> dateLine;
    for (int i = 0; i < 400; ++i) {
        TrackFix fix;
        fix.latitude = -17.0 + 0.0004 * std::sin(i / 9.0);
        fix.longitude = std::remainder(179.9 + 0.0007 * i, 360.0);
        dateLine.push_back(fix);
    }
    tracks.emplace_back("over longitude 180", dateLine);
    for (const auto& [name, track] : tracks) {
        const int fixes = static_cast<int>(track.size());
        std::uniform_int_distribution<int> gap(0, 400);
        std::vector<PickedPoint> given = {{0, PointKind::Start, 0}, {0, PointKind::Rule, 0}};
        while (given.back().fixIndex + 1 < fixes)
            given.push_back({std::min(fixes - 1, given.back().fixIndex + gap(random)), PointKind::Rule, 0});
        for (const double limit : {3.0, 20.0}) {
            SCOPED_TRACE(name + " within " + std::to_string(limit));
            ShapeStream stream(limit);
            std::vector<PickedPoint> streamed;
            int heldFrom = 0; // the track fix the fixes held begin with
            std::size_t next = 0;
            const auto pointsOn = [&](int fix) {
                for (; next < given.size() && given[next].fixIndex == fix; ++next) {
                    for (const int shape : stream.pointOnLastFix())
                        streamed.push_back({heldFrom + shape, PointKind::Shape, 0});
                    streamed.push_back(given[next]);
                    heldFrom = fix;
                }
            };
            // The first points come before their fix, as a start point written before its fix is
            // noted; the others after their fix.
            for (; next < given.size() && given[next].fixIndex == 0; ++next) {
                EXPECT_TRUE(stream.pointOnLastFix().empty());
                streamed.push_back(given[next]);
            }
            for (int fix = 0; fix < fixes; ++fix) {
                stream.addFix(track[static_cast<std::size_t>(fix)].latitude,
                              track[static_cast<std::size_t>(fix)].longitude);
                pointsOn(fix);
            }
            const std::vector<PickedPoint> whole = addShapePoints(track, given, limit);
            EXPECT_EQ(streamed, whole);
            EXPECT_EQ(stream.largestDeviation(), route::largestDeviation(track, whole));
            EXPECT_EQ(stream.shapePoints(), static_cast<int>(whole.size() - given.size()));
        }
    }
}

} // namespace
} // namespace kolvanto::route::fitting
