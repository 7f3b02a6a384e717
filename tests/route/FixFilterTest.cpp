#include <gtest/gtest.h>

#include "FittingTestSupport.h"
#include "route/fitting/FixFilter.h"

namespace kolvanto::route::fitting {
namespace {

using test::fixAt;

// A drive east at the given speed, one fix a second, with the fixes listed moved so many metres
// north.
std::vector<TrackFix> drive(int fixes, double kmh, const std::vector<std::pair<int, double>>& moved = {})
{
    std::vector<TrackFix> track;
    for (int i = 0; i < fixes; ++i) {
        double north = 0;
        for (const auto& [fix, metres] : moved)
            north = fix == i ? metres : north;
        track.push_back(fixAt(i * kmh / 3.6, north, i));
    }
    return track;
}

std::vector<int> leftOutFixes(const FilterResult& result)
{
    std::vector<int> fixes;
    for (std::size_t i = 0; i < result.verdicts.size(); ++i)
        if (result.verdicts[i] != LeftOut::No)
            fixes.push_back(static_cast<int>(i));
    return fixes;
}

TEST(FixFilter, TellsJumpsFromRealMovement)
{
    struct Case {
        const char* name;
        std::vector<TrackFix> fixes;
        double maxKmh;
        std::vector<int> leftOut;
    };
    std::vector<TrackFix> coldStart = drive(12, 50);
    coldStart[0] = fixAt(-8000, 3000, 0);
    std::vector<TrackFix> sameSecond = drive(6, 50);
    sameSecond[3].seconds = sameSecond[2].seconds;
    std::vector<TrackFix> noTime = drive(8, 50, {{4, 5000}});
    noTime[4].seconds = std::nan("");
    std::vector<TrackFix> longExcursion = drive(60, 50, {{10, 3000}});
    for (int i = 11; i < 10 + jumpLookahead + 5; ++i)
        longExcursion[static_cast<std::size_t>(i)] = fixAt(i * 50 / 3.6, 3000 + i, i);
    const std::vector<Case> cases = {
        {"a jump and its way back", drive(12, 50, {{5, 4000}}), 200, {5}},
        {"a jump of three fixes and their way back", drive(12, 50, {{5, 4000}, {6, 4010}, {7, 3990}}), 200, {5, 6, 7}},
        {"two jumps apart", drive(20, 50, {{3, 4000}, {12, -2500}}), 200, {3, 12}},
        {"a jump at the end", drive(8, 50, {{7, 4000}}), 200, {}},
        {"a fast straight drive is kept", drive(30, 300), 200, {}},
        {"a drive just under the limit is kept", drive(30, 199), 200, {}},
        {"a cold start's stray first fix", coldStart, 200, {0}},
        {"fixes of the same second count as a second apart", sameSecond, 200, {}},
        {"a fix without a time is not judged", noTime, 200, {}},
        {"the track staying away after the lookahead is a real move", longExcursion, 200, {}},
        {"no limit leaves every fix", drive(12, 50, {{5, 4000}}), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FilterResult result = filterFixes(c.fixes, c.maxKmh, 0, 0);
        EXPECT_EQ(leftOutFixes(result), c.leftOut);
        EXPECT_EQ(result.leftOut, static_cast<int>(c.leftOut.size()));
        for (const int fix : c.leftOut)
            EXPECT_EQ(result.verdicts[static_cast<std::size_t>(fix)], LeftOut::Jump);
    }
}

TEST(FixFilter, LeavesOutWeakFixes)
{
    struct Case {
        const char* name;
        double hdop;
        int satellites;
        double maxHdop;
        int minSatellites;
        LeftOut verdict;
    };
    const std::vector<Case> cases = {
        {"HDOP above the limit", 5.1, 8, 5, 0, LeftOut::Hdop},
        {"HDOP at the limit", 5.0, 8, 5, 0, LeftOut::No},
        {"no HDOP given", std::nan(""), 8, 5, 0, LeftOut::No},
        {"HDOP limit off", 50, 8, 0, 0, LeftOut::No},
        {"fewer satellites", 1.0, 3, 0, 4, LeftOut::Satellites},
        {"as many satellites as asked", 1.0, 4, 0, 4, LeftOut::No},
        {"no satellite count given", 1.0, -1, 0, 4, LeftOut::No},
        {"satellite limit off", 1.0, 0, 0, 0, LeftOut::No},
        {"both weak: HDOP named", 9.0, 2, 5, 4, LeftOut::Hdop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TrackFix> fixes = drive(3, 50);
        fixes[1].hdop = c.hdop;
        fixes[1].satellites = c.satellites;
        const FilterResult result = filterFixes(fixes, 0, c.maxHdop, c.minSatellites);
        EXPECT_EQ(result.verdicts, (std::vector<LeftOut>{LeftOut::No, c.verdict, LeftOut::No}));
        EXPECT_EQ(result.leftOut, c.verdict == LeftOut::No ? 0 : 1);
    }
}

// A weak fix is no reference for the jump check: the fix after it is judged from the one before.
TEST(FixFilter, WeakFixesTakeNoPartInTheJumpCheck)
{
    std::vector<TrackFix> fixes = drive(10, 50, {{4, 4000}});
    fixes[4].hdop = 20;
    const FilterResult result = filterFixes(fixes, 200, 5, 0);
    EXPECT_EQ(leftOutFixes(result), (std::vector<int>{4}));
    EXPECT_EQ(result.verdicts[4], LeftOut::Hdop);
    EXPECT_TRUE(filterFixes({}, 200, 5, 4).verdicts.empty());
}

} // namespace
} // namespace kolvanto::route::fitting
