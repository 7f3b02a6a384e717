#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "FittingTestSupport.h"
#include "route/fitting/PointBudget.h"

namespace kolvanto::route::fitting {
namespace {

using test::bruteDeviation;
using test::pointOnEveryFix;
using test::trackThrough;

std::vector<int> fixesOf(const std::vector<PickedPoint>& points, const std::vector<int>& kept)
{
    std::vector<int> fixes;
    for (const int i : kept)
        fixes.push_back(points[static_cast<std::size_t>(i)].fixIndex);
    return fixes;
}

struct BudgetCase {
    const char* name;
    std::vector<std::pair<double, double>> metres; // the track; a point on every fix
    int budget;
    std::vector<int> kept;
};

// Small tracks with one right answer each.
TEST(PointBudget, KeepsWhatTheShapeNeeds)
{
    const std::vector<BudgetCase> cases = {
        {"straight line reduces to its ends",
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}, {700, 0}},
         2,
         {0, 7}},
        {"an L keeps its corner",
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {300, 100}, {300, 200}, {300, 300}},
         3,
         {0, 3, 6}},
        {"the sharper of two bends stays",
         {{0, 0}, {100, 0}, {200, 5}, {300, 0}, {400, 0}, {500, 60}, {600, 0}, {700, 0}},
         3,
         {0, 5, 7}},
        {"ties go by order: standing still, the earliest points go first",
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
         3,
         {0, 4, 5}},
        {"a budget at or above the count keeps every point", {{0, 0}, {100, 50}, {200, 0}}, 3, {0, 1, 2}},
        {"a budget below two keeps the ends", {{0, 0}, {100, 50}, {200, 0}}, 0, {0, 2}},
        {"one point stays", {{0, 0}}, 2, {0}},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TrackFix> track = trackThrough(c.metres);
        const std::vector<PickedPoint> points = pointOnEveryFix(track.size());
        const BudgetResult result = reduceToBudget(track, points, c.budget);
        EXPECT_EQ(result.kept, c.kept);
        EXPECT_NEAR(result.largestDeviationMetres, bruteDeviation(track, fixesOf(points, result.kept)), 1e-6);
    }
}

TEST(PointBudget, NoPointsGiveNoRoute)
{
    const BudgetResult result = reduceToBudget({}, {}, 10);
    EXPECT_TRUE(result.kept.empty());
    EXPECT_EQ(result.largestDeviationMetres, 0);
}

// A zigzag with stops of 5, 1, 3 and 2 minutes: every budget that leaves room for the start, the
// stops and the end keeps all stops; below that the shortest stops go first.
TEST(PointBudget, StopsSurviveEveryBudgetAboveTheirCount)
{
    std::vector<std::pair<double, double>> metres;
    for (int i = 0; i < 40; ++i)
        metres.emplace_back(i * 100.0, (i % 3) * 40.0);
    const std::vector<TrackFix> track = trackThrough(metres);
    std::vector<PickedPoint> points = pointOnEveryFix(track.size());
    const std::vector<std::pair<int, float>> stops = {{6, 300}, {13, 60}, {21, 180}, {30, 120}};
    for (const auto& [fix, seconds] : stops)
        points[static_cast<std::size_t>(fix)] = {fix, PointKind::Stop, seconds};

    for (int budget = 6; budget <= 40; ++budget) {
        SCOPED_TRACE(budget);
        const BudgetResult result = reduceToBudget(track, points, budget);
        EXPECT_EQ(static_cast<int>(result.kept.size()), budget);
        for (const auto& [fix, seconds] : stops)
            EXPECT_TRUE(std::binary_search(result.kept.begin(), result.kept.end(), fix)) << fix;
    }
    const std::vector<std::pair<int, std::vector<int>>> tight = {
        {5, {0, 6, 21, 30, 39}}, {4, {0, 6, 21, 39}}, {3, {0, 6, 39}}, {2, {0, 39}}};
    for (const auto& [budget, kept] : tight) {
        SCOPED_TRACE(budget);
        EXPECT_EQ(reduceToBudget(track, points, budget).kept, kept);
    }
}

// The first and the last point stay even where they are stops or stand where another point stands.
TEST(PointBudget, KeepsTheEndsWhateverTheirKind)
{
    const std::vector<TrackFix> track = trackThrough({{0, 0}, {0, 0}, {100, 80}, {200, 0}, {200, 0}});
    const std::vector<PickedPoint> points = {{0, PointKind::Stop, 30},
                                             {1, PointKind::Rule, 0},
                                             {2, PointKind::Rule, 0},
                                             {3, PointKind::Rule, 0},
                                             {4, PointKind::Stop, 10}};
    EXPECT_EQ(reduceToBudget(track, points, 2).kept, (std::vector<int>{0, 4}));
    EXPECT_EQ(reduceToBudget(track, points, 3).kept, (std::vector<int>{0, 2, 4}));
}

// Rule points lie on some fixes only: the shape between them is the track's, not the points'.
// Point 1 sits on a straight piece between two bumps of the track and holds nothing; points 2 and
// 3 bracket a bump the points alone do not show.
TEST(PointBudget, MeasuresTheTrackBetweenThePoints)
{
    const std::vector<TrackFix> track = trackThrough(
        {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 200}, {700, 0}, {800, 0}, {900, 0}});
    const std::vector<PickedPoint> points = {{0, PointKind::Start, 0},
                                             {2, PointKind::Rule, 0},
                                             {5, PointKind::Rule, 0},
                                             {7, PointKind::Rule, 0},
                                             {9, PointKind::End, 0}};
    const BudgetResult result = reduceToBudget(track, points, 4);
    EXPECT_EQ(result.kept, (std::vector<int>{0, 2, 3, 4}));
    // With one point less, the peak itself is no point: the deviation is the bump's.
    const BudgetResult tighter = reduceToBudget(track, points, 3);
    EXPECT_NEAR(tighter.largestDeviationMetres, bruteDeviation(track, fixesOf(points, tighter.kept)), 1e-6);
    EXPECT_GT(tighter.largestDeviationMetres, 100);
}

// The reported deviation is the brute-force deviation of the kept points, on random walks (long
// enough for the hulls of merged spans) and on the real logs; and no budget keeps more points.
TEST(PointBudget, ReportsTheTrueLargestDeviation)
{
    std::mt19937 random(25);
    std::vector<std::pair<std::string, std::vector<TrackFix>>> tracks = test::realTracks(60);
    for (int walk = 0; walk < 4; ++walk) {
        std::normal_distribution<double> step(0, 30);
        std::vector<std::pair<double, double>> metres = {{0, 0}};
        for (int i = 0; i < 3000; ++i)
            metres.emplace_back(metres.back().first + 20 + step(random), metres.back().second + step(random));
        tracks.emplace_back("walk " + std::to_string(walk), trackThrough(metres));
    }
    ASSERT_GT(tracks.size(), 5u);
    for (const auto& [name, track] : tracks) {
        const std::vector<PickedPoint> points = pointOnEveryFix(track.size());
        for (const int budget : {2, 10, 50, 250}) {
            SCOPED_TRACE(name + " into " + std::to_string(budget));
            const BudgetResult result = reduceToBudget(track, points, budget);
            EXPECT_EQ(result.kept.size(), std::min<std::size_t>(static_cast<std::size_t>(budget), track.size()));
            EXPECT_TRUE(std::is_sorted(result.kept.begin(), result.kept.end()));
            EXPECT_EQ(result.kept.front(), 0);
            EXPECT_EQ(result.kept.back(), static_cast<int>(points.size()) - 1);
            const double brute = bruteDeviation(track, fixesOf(points, result.kept));
            EXPECT_NEAR(result.largestDeviationMetres, brute, 1e-6 * std::max(1.0, brute));
        }
    }
}

// A track over longitude 180 is one short track, not one round the earth.
TEST(PointBudget, CrossesTheDateLine)
{
    std::vector<TrackFix> track;
    for (int i = 0; i < 9; ++i) {
        TrackFix fix;
        fix.latitude = -17.0;
        fix.longitude = 179.996 + i * 0.001;
        if (fix.longitude > 180.0)
            fix.longitude -= 360.0;
        track.push_back(fix);
    }
    const BudgetResult result = reduceToBudget(track, pointOnEveryFix(track.size()), 2);
    EXPECT_EQ(result.kept, (std::vector<int>{0, 8}));
    EXPECT_LT(result.largestDeviationMetres, 0.01);
}

} // namespace
} // namespace kolvanto::route::fitting
