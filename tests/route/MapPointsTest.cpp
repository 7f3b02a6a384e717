#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"
#include "route/RouteRun.h"

namespace kolvanto::route {
namespace {

using test::gga;
using test::gsa;
using test::logText;
using test::sentence;
using test::vtg;

// One run over a fixture log in a format, with the rules given.
struct MapRun {
    MapRun(const std::string& name, core::OutputFormat format, const core::RuleSettings& rules)
        : text(test::fixture(name)), lines(splitLines(text))
    {
        core::RunOptions options = test::RouteBench().options;
        options.format = format;
        core::GpsFix fix;
        test::ScriptedHost host;
        result = generateRoute(lines, rules, fix, options, host, name);
    }
    std::string text;
    std::vector<std::string_view> lines;
    RunResult result;
};

std::vector<PointReason> reasons(const std::vector<RoutePoint>& points)
{
    std::vector<PointReason> list;
    for (const RoutePoint& point : points)
        list.push_back(point.reason);
    return list;
}

// The text the listing line of the point with that index holds: its number, where the format writes
// one.
std::string expectedText(core::OutputFormat format, std::size_t index)
{
    const std::string number = std::to_string(index + 1);
    switch (format) {
    case core::OutputFormat::GPX:
        return "<name>" + number + "</name>";
    case core::OutputFormat::AutoRoute:
        return number + " | ";
    default:
        return {};
    }
}

// Each point of every format sits on the listing line that holds it, on its GGA line of the
// log, and the same points with the same reasons come out of every format.
TEST(MapPoints, EveryFormatNamesTheListingLineOfEachPoint)
{
    core::RuleSettings rules = test::onlyRules(true, false, false, true);
    rules.distanceMetres = 500;
    const MapRun reference("stop-at-rest-area.nmea", core::OutputFormat::MN42, rules);
    ASSERT_EQ(reference.result.end, RunEnd::Finished);
    const std::vector<RoutePoint>& points = reference.result.points;
    ASSERT_EQ(points.size(), reference.result.listing.size());
    EXPECT_EQ(points.front().reason, PointReason::Start);
    EXPECT_NE(std::ranges::count(reasons(points), PointReason::Stop), 0);
    EXPECT_NE(std::ranges::count(reasons(points), PointReason::Distance), 0);

    for (const core::OutputFormat format :
         {core::OutputFormat::MN42, core::OutputFormat::AutoRoute, core::OutputFormat::CSV, core::OutputFormat::GPX}) {
        SCOPED_TRACE(static_cast<int>(format));
        const MapRun run("stop-at-rest-area.nmea", format, rules);
        ASSERT_EQ(run.result.points.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(i);
            const RoutePoint& point = run.result.points[i];
            EXPECT_EQ(point.reason, points[i].reason);
            EXPECT_EQ(point.logLine, points[i].logLine);
            EXPECT_DOUBLE_EQ(point.latitude, points[i].latitude);
            ASSERT_LT(point.listingLine, static_cast<int>(run.result.listing.size()));
            const std::string& line = run.result.listing[point.listingLine];
            EXPECT_NE(line.find(expectedText(format, i)), std::string::npos) << line;
            EXPECT_TRUE(run.lines[point.logLine].starts_with("$GPGGA")) << run.lines[point.logLine];
        }
        // MN|4.2 and AutoRoute have a line per point, the CSV table a header before them.
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (format == core::OutputFormat::MN42 || format == core::OutputFormat::AutoRoute) {
                EXPECT_EQ(run.result.points[i].listingLine, static_cast<int>(i));
            }
            if (format == core::OutputFormat::CSV) {
                EXPECT_EQ(run.result.points[i].listingLine, static_cast<int>(i) + 1);
            }
        }
        if (format == core::OutputFormat::GPX) {
            EXPECT_TRUE(run.result.listing[run.result.points.front().listingLine].starts_with("    <rtept"));
        }
    }
    // Positions are those of the fix: the start point is the first fix of the log.
    EXPECT_NEAR(points.front().latitude, 48.1166667, 1e-7);
    EXPECT_NEAR(points.front().longitude, 11.5166667, 1e-7);
    EXPECT_EQ(points.front().logLine, 0);
}

TEST(MapPoints, EachRuleNamesItself)
{
    const struct {
        const char* name;
        core::RuleSettings rules;
        PointReason reason;
    } rows[] = {
        {"distance", test::onlyRules(true, false, false, false), PointReason::Distance},
        {"time", test::onlyRules(false, true, false, false), PointReason::Time},
        {"direction", test::onlyRules(false, false, true, false), PointReason::Direction},
        {"stop", test::onlyRules(false, false, false, true), PointReason::Stop},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        core::RuleSettings rules = row.rules;
        rules.distanceMetres = 300;
        rules.timeSeconds = 300;
        rules.turnDegrees = 20;
        rules.minimumDistance = 0;
        const MapRun run("slow-bend.nmea", core::OutputFormat::MN42, rules);
        const MapRun stops("stop-at-rest-area.nmea", core::OutputFormat::MN42, rules);
        std::vector<PointReason> seen = reasons(run.result.points);
        const std::vector<PointReason> more = reasons(stops.result.points);
        seen.insert(seen.end(), more.begin() + 1, more.end());
        ASSERT_GT(seen.size(), 1u);
        EXPECT_EQ(seen.front(), PointReason::Start);
        EXPECT_TRUE(std::all_of(seen.begin() + 1, seen.end(), [&](PointReason r) { return r == row.reason; }));
    }
}

TEST(MapPoints, AllFixesModeMarksEveryPoint)
{
    core::RuleSettings rules;
    rules.allFixes = true;
    for (const core::OutputFormat format : {core::OutputFormat::CSV, core::OutputFormat::GPX}) {
        const MapRun run("stop-at-rest-area.nmea", format, rules);
        ASSERT_FALSE(run.result.points.empty());
        for (std::size_t i = 0; i < run.result.points.size(); ++i) {
            const RoutePoint& point = run.result.points[i];
            EXPECT_EQ(point.reason, PointReason::AllFixes);
            EXPECT_NE(run.result.listing[point.listingLine].find(expectedText(format, i)), std::string::npos);
        }
        if (format == core::OutputFormat::GPX) {
            EXPECT_TRUE(run.result.listing[run.result.points.front().listingLine].starts_with("      <trkpt"));
        }
    }
}

TEST(LogTrack, TakesEveryValidFixOfTheReading)
{
    const std::string text = logText({
        gga("100000", "4807.0000"),                                              // 0: valid
        vtg("000.0", "010.0"),                                                   // 1
        gga("100001", "4807.1000", "0"),                                         // 2: no fix
        gsa(),                                                                   // 3
        sentence("GNGGA,100002,4807.2000,N,01131.0000,E,1,08,0.9,500.0,M,,M,,"), // 4: GN talker
        sentence("GPGGA,100003,4807.3000,S,01131.0000,W,2,08,0.9,500.0,M,,M,,"), // 5: DGPS, south-west
        "$GPGGA,100004,4807.4000,N,01131.0000,E,1,08,0.9,500.0,M,46.9,M,,*00",   // 6: wrong checksum
        sentence("GPGGA,100005,48x7.5000,N,01131.0000,E,1,08,0.9,500.0,M,,M,,"), // 7: malformed number
        sentence("GPGGA,100006,,N,,E,1,08,0.9,500.0,M,,M,,"),                    // 8: no position
        "NMEA," + sentence("GPGGA,100007,4807.7000,N,01131.0000,E,1,08,0.9,,M,,M,,") + ",1690549432000", // 9
        gga("100008", "4807.8000"),                                                                      // 10: valid
    });
    const std::vector<std::string_view> lines = splitLines(text);
    core::RunOptions options = test::RouteBench().options;

    const std::vector<TrackPoint> classic = logTrack(lines, options);
    ASSERT_EQ(classic.size(), 2u);
    EXPECT_EQ(classic[0].logLine, 0);
    EXPECT_NEAR(classic[0].latitude, 48.1166667, 1e-7);
    EXPECT_NEAR(classic[0].longitude, 11.5166667, 1e-7);
    EXPECT_EQ(classic[1].logLine, 10);

    options.gnssReading = true;
    std::vector<int> gnssLines;
    for (const TrackPoint& point : logTrack(lines, options))
        gnssLines.push_back(point.logLine);
    EXPECT_EQ(gnssLines, (std::vector<int>{0, 4, 5, 9, 10}));
    const TrackPoint southWest = logTrack(lines, options)[2];
    EXPECT_NEAR(southWest.latitude, -48.1216667, 1e-7);
    EXPECT_NEAR(southWest.longitude, -11.5166667, 1e-7);

    EXPECT_TRUE(logTrack({}, options).empty());
}

} // namespace
} // namespace kolvanto::route
