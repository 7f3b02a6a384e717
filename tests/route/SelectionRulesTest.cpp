#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "core/ConversionError.h"

namespace kolvanto::route {
namespace {

using test::fixture;
using test::gga;
using test::logText;
using test::onlyRules;
using test::RouteBench;
using test::vtg;

// An MN|4.2 line at longitude 11.51667 with the given info and latitude.
std::string mn42(const std::string& info, const std::string& lat)
{
    return info + "|-|-|-|-|-|-|-|-|-|-|11.51667|" + lat + "|-|-|";
}

struct FixtureCase {
    const char* name;
    const char* log;
    std::function<void(core::RuleSettings&, core::RunOptions&)> setUp;
    std::vector<std::string> listing;
};

void runFixtureCases(const std::vector<FixtureCase>& cases)
{
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench;
        bench.options.showInfo = true;
        c.setUp(bench.rules, bench.options);
        EXPECT_EQ(bench.run(fixture(c.log)), route::RunEnd::Finished);
        EXPECT_EQ(bench.listing, c.listing);
        EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := " + std::to_string(c.listing.size()));
    }
}

// A 7-minute stop at a rest area (rolling 20 m at 8 km/h in between does not end it), then a stop
// of 2 min 59 s.
TEST(SelectionRules, StopAtRestArea)
{
    auto pauseOnly = [](int minutes) {
        return [minutes](core::RuleSettings& rules, core::RunOptions&) {
            rules = onlyRules(false, false, false, true);
            rules.stopMinutes = minutes;
        };
    };
    const std::string start = mn42("1T:100000", "48.11667");
    const std::string longStop = mn42("2-PS:101500PE:102230PD:7", "48.13367");
    runFixtureCases({
        {"shorter stops than the long one", "stop-at-rest-area.nmea", pauseOnly(3), {start, longStop}},
        {"a stop of exactly the minimum", "stop-at-rest-area.nmea", pauseOnly(7), {start, longStop}},
        {"longer than every stop", "stop-at-rest-area.nmea", pauseOnly(8), {start}},
        {"minutes are cut, 2:59 counts as 2",
         "stop-at-rest-area.nmea",
         pauseOnly(2),
         {start, longStop, mn42("3-PS:103000PE:103259PD:2", "48.15167")}},
    });
}

// The direction rule measures from where it last fired, so a bend taken in small steps fires once
// its total change passes the angle; a change of exactly the angle does not.
TEST(SelectionRules, SlowBend)
{
    runFixtureCases({
        {"75 degrees",
         "slow-bend.nmea",
         [](core::RuleSettings& rules, core::RunOptions&) { rules = onlyRules(false, false, true, false); },
         {mn42("1T:120000", "48.11667"), mn42("2-T:120040 D:400G:76K:030,0", "48.12027"),
          mn42("3-T:120120 D:400G:76K:030,0", "48.12387")}},
        {"too slow for the direction rule",
         "slow-bend.nmea",
         [](core::RuleSettings& rules, core::RunOptions&) {
             rules = onlyRules(false, false, true, false);
             rules.turnMinSpeed = 31;
         },
         {mn42("1T:120000", "48.11667")}},
    });
}

// The time of day starts again at 0 after midnight; elapsed times and stops go on counting.
TEST(SelectionRules, Midnight)
{
    runFixtureCases({
        {"a fix every 30 s, a point every minute",
         "midnight-drive.nmea",
         [](core::RuleSettings& rules, core::RunOptions&) {
             rules = onlyRules(false, true, false, false);
             rules.timeSeconds = 60;
         },
         {mn42("1T:235830", "48.11667"), mn42("2-T:235930 D:200K:040,0", "48.11847"),
          mn42("3-T:000030 D:200K:040,0", "48.12027"), mn42("4-T:000130 D:200K:040,0", "48.12207")}},
        {"a stop from 23:55 to 00:07",
         "midnight-stop.nmea",
         [](core::RuleSettings& rules, core::RunOptions&) { rules = onlyRules(false, false, false, true); },
         {mn42("1T:235000", "48.11667"), mn42("2-PS:235500PE:000700PD:12", "48.12667")}},
    });
}

// Standing still with every rule firing: with minimum distance 0 only the time rule writes, since
// it wants at least the minimum distance where the others want more.
TEST(SelectionRules, MinimumDistanceZero)
{
    auto standing = [](int minDist) {
        return [minDist](core::RuleSettings& rules, core::RunOptions&) {
            rules = onlyRules(true, true, true, false);
            rules.distanceMetres = 0;
            rules.timeSeconds = 30;
            rules.turnMinSpeed = 0;
            rules.minimumDistance = minDist;
        };
    };
    const std::string start = mn42("1T:090000", "48.11667");
    runFixtureCases({
        {"minimum distance 0",
         "standing-still.nmea",
         standing(0),
         {start, mn42("2-T:090030 D:0K:000,0", "48.11667"), mn42("3-T:090100 D:0K:000,0", "48.11667")}},
        {"minimum distance 1", "standing-still.nmea", standing(1), {start}},
    });
}

// Speeds exactly at each limit, then just past it: the distance rule writes at its highest speed,
// the direction rule at its lowest, no stop begins at StopSpeed and none ends at StartSpeed.
TEST(SelectionRules, SpeedAtTheLimits)
{
    runFixtureCases({
        {"default rules",
         "speed-at-limits.nmea",
         [](core::RuleSettings&, core::RunOptions&) {},
         {mn42("1T:120000", "48.11667"), mn42("2-T:120100 D:1111 M1111K:050,0", "48.12667"),
          mn42("3-T:120200 D:185G:90K:020,0", "48.12833"), mn42("4-PS:120400PE:121100PD:7", "48.13167"),
          mn42("5-T:121200 D:1111G:90K:050,1", "48.14167")}},
    });
}

// A GGA sentence without time in the middle of a stop: the time rule and the stop rule pass over
// the pair instead of failing on its time. The pair that ends the stop fires the time rule too; its
// point comes first.
TEST(SelectionRules, PairWithoutTimeIsPassedOver)
{
    runFixtureCases({
        {"time and stop rules",
         "signal-loss-without-time.nmea",
         [](core::RuleSettings& rules, core::RunOptions&) {
             rules = onlyRules(false, true, false, true);
             rules.timeSeconds = 60;
             rules.stopMinutes = 1;
         },
         {mn42("1T:080000", "48.11667"), mn42("2-T:080100 D:926K:040,0", "48.12500"),
          mn42("3-T:080400 D:556K:040,0", "48.13000"), mn42("4-PS:080130PE:080400PD:2", "48.13000")}},
    });
}

TEST(SelectionRules, MalformedTimeStillEndsTheRun)
{
    struct Case {
        const char* name;
        core::RuleSettings rules;
    };
    const Case cases[] = {
        {"time rule", onlyRules(false, true, false, false)},
        {"stop rule", onlyRules(false, false, false, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench;
        bench.rules = c.rules;
        const std::vector<std::string> log = {gga("080000", "4807.0000"), vtg("000.0", "000.0"),
                                              gga("0801", "4807.5000"), vtg("000.0", "000.0")};
        EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Failed);
        EXPECT_EQ(bench.message, "'' ist kein g\xFCltiger Integerwert") << "0801 has no seconds";
        EXPECT_EQ(bench.listing.size(), 1u);
    }
}

// A stop that ends on a fix of another quality: measured from the last quality-1 position, written
// with the zero coordinates such a fix leaves.
TEST(SelectionRules, StopEndingOnFixOfOtherQuality)
{
    RouteBench bench;
    bench.options.showInfo = true;
    bench.rules = onlyRules(false, false, false, true);
    bench.rules.stopMinutes = 0;
    const std::vector<std::string> log = {
        gga("100000", "4807.0000"), vtg("000.0", "030.0"), gga("100100", "4807.5000"),      vtg("000.0", "000.0"),
        gga("100200", "4807.6000"), vtg("000.0", "005.0"), gga("100300", "4807.7000", "2"), vtg("000.0", "030.0"),
    };
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
    ASSERT_EQ(bench.listing.size(), 2u);
    EXPECT_EQ(bench.listing[1], "2-PS:100100PE:100300PD:2|-|-|-|-|-|-|-|-|-|-|0|0|-|-|");
}

// A pair of another fix quality keeps the last quality-1 position; it may fire no rule but the stop
// rule. Here the second pair moves the last position away from the start point at a speed too high
// for the distance rule, and the third, a DGPS fix, would fire each rule.
TEST(SelectionRules, FixOfOtherQualityFiresNoRule)
{
    const std::vector<std::string> log = {
        gga("100000", "4807.0000"), vtg("000.0", "030.0"),           gga("100100", "4808.0000"),
        vtg("000.0", "060.0"),      gga("100200", "4809.0000", "2"), vtg("090.0", "030.0"),
    };
    core::RuleSettings distance = onlyRules(true, false, false, false);
    distance.distanceMetres = 0;
    core::RuleSettings time = onlyRules(false, true, false, false);
    time.timeSeconds = 120;
    const core::RuleSettings direction = onlyRules(false, false, true, false);
    for (const core::RuleSettings& rules : {distance, time, direction}) {
        RouteBench bench;
        bench.rules = rules;
        EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
        EXPECT_EQ(bench.listing.size(), 1u) << bench.listing.back();
    }
}

TEST(SelectionRules, WithoutInfoEveryPointIsADash)
{
    RouteBench bench;
    bench.run(fixture("speed-at-limits.nmea"));
    ASSERT_EQ(bench.listing.size(), 5u);
    EXPECT_EQ(bench.listing[3], "-|-|-|-|-|-|-|-|-|-|-|11.51667|48.13167|-|-|");
}

// Points are numbered by the listing's line count; CSV rows carry the distance from the last point.
TEST(SelectionRules, PointsInCsvCountTheHeader)
{
    RouteBench bench;
    bench.options.format = core::OutputFormat::AutoRoute;
    bench.run(fixture("speed-at-limits.nmea"));
    ASSERT_EQ(bench.listing.size(), 5u);
    EXPECT_EQ(bench.listing[4].substr(0, 18), "5 | Time: 12:12:00");

    RouteBench csv;
    csv.options.format = core::OutputFormat::CSV;
    csv.run(fixture("speed-at-limits.nmea"));
    ASSERT_EQ(csv.listing.size(), 6u);
    // Distance from the previous point: the stop point, 0.6 arc minutes south.
    EXPECT_EQ(csv.listing[5].substr(0, 9), "12:12:00;");
    EXPECT_NE(csv.listing[5].find(";180,0;1111;1;08;0,9"), std::string::npos);
}

} // namespace
} // namespace kolvanto::route
