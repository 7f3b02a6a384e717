// The route fitting as a run applies it: the point budget, the shape guarantee, parts and
// left-out fixes, on small logs with known answers and on the real logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FittingTestSupport.h"
#include "RouteTestSupport.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"
#include "route/OutputFormats.h"
#include "route/RouteRun.h"

namespace kolvanto::test {
namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::filesystem::path realLog(const std::string& name)
{
    return std::filesystem::path(KOLVANTO_CORPUS_DIR) / name;
}

// A run of the engine over a log's text with the settings given, as the window makes it.
struct FittedRun {
    explicit FittedRun(std::string logText) : text(std::move(logText)), lines(route::splitLines(text))
    {
        options = RouteBench().options;
        options.gnssReading = true;
    }

    route::RunResult run()
    {
        core::GpsFix fix;
        ScriptedHost host;
        return route::generateRoute(lines, rules, fix, options, host, "fahrt.nmea");
    }

    std::string text;
    std::vector<std::string_view> lines;
    core::RuleSettings rules;
    core::RunOptions options;
};

// A log of GGA and VTG pairs, one a second from 12:00:00, at the latitudes (minutes north of
// 48 degrees) given, all on one meridian.
std::string driveNorth(const std::vector<double>& minutes, std::string_view speed = "50.0")
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        char time[64];
        std::snprintf(time, sizeof time, "12%02d%02d", static_cast<int>(i / 60 % 60), static_cast<int>(i % 60));
        char latitude[64];
        std::snprintf(latitude, sizeof latitude, "48%07.4f", minutes[i]);
        lines.push_back(gga(time, latitude));
        lines.push_back(vtg("0.0", speed));
    }
    return logText(lines);
}

// Minutes of latitude of a steady drive: one fix a second at the speed given.
std::vector<double> steadyDrive(std::size_t fixes, double kmh, double fromMinutes = 1.0)
{
    std::vector<double> minutes;
    for (std::size_t i = 0; i < fixes; ++i)
        minutes.push_back(fromMinutes + static_cast<double>(i) * kmh / 3.6 / 1852.0);
    return minutes;
}

// The track of valid fixes that a run's points are measured against: every fix the run reads
// (a GGA sentence with its VTG or RMC), as the all-fixes mode writes them, without those left out;
// with the GGA line of each.
struct RunTrack {
    std::vector<TrackFix> fixes;
    std::vector<int> logLines;
};

RunTrack trackOf(const FittedRun& fitted)
{
    FittedRun all = fitted;
    all.lines = route::splitLines(all.text);
    all.rules.allFixes = true;
    all.rules.keepShape = false;
    all.rules.pointBudget = false;
    RunTrack track;
    for (const route::RoutePoint& point : all.run().points) {
        TrackFix fix;
        fix.latitude = point.latitude;
        fix.longitude = point.longitude;
        track.fixes.push_back(fix);
        track.logLines.push_back(point.logLine);
    }
    return track;
}

// The track fix each point stands on: that of its GGA line, or the valid fix before it.
std::vector<int> pointFixes(const RunTrack& track, const std::vector<route::RoutePoint>& points)
{
    std::vector<int> fixes;
    for (const route::RoutePoint& point : points) {
        std::size_t at = 0;
        while (at + 1 < track.logLines.size() && track.logLines[at + 1] <= point.logLine)
            ++at;
        fixes.push_back(static_cast<int>(at));
    }
    return fixes;
}

TEST(RouteFitting, EverySwitchOffLeavesTheRunAsItWas)
{
    FittedRun fitted(readFile(realLog("nmeaparser-garmin-2005-drive-long.nmea")));
    const route::RunResult result = fitted.run();
    EXPECT_FALSE(result.fitting.active);
    EXPECT_TRUE(result.fitting.removedPoints.empty());
    EXPECT_TRUE(result.partBinaryFiles.empty());
    for (const std::string& line : result.listing)
        EXPECT_EQ(route::partOfMarkerLine(line), 0);
}

// Every valid fix lies within the limit of the route between the points that bracket it,
// measured fix by fix; and the run reports the largest deviation it measured.
TEST(RouteFitting, ShapePointsKeepEveryFixWithinTheLimit)
{
    int logsWithShapePoints = 0;
    for (const auto& [name, unused] : realTracks(2)) {
        for (const int limit : {5, 25}) {
            SCOPED_TRACE(name + ", " + std::to_string(limit) + " m");
            FittedRun fitted(readFile(realLog(name)));
            fitted.rules.keepShape = true;
            fitted.rules.maxDeviation = limit;
            const route::RunResult result = fitted.run();
            if (result.end != route::RunEnd::Finished || result.points.size() < 2)
                continue;
            const RunTrack track = trackOf(fitted);
            const double measured = bruteDeviation(track.fixes, pointFixes(track, result.points));
            EXPECT_LE(measured, limit + 0.01);
            EXPECT_LE(result.fitting.largestDeviationMetres, limit + 0.01);
            EXPECT_NEAR(result.fitting.largestDeviationMetres, measured, 0.05 * limit);
            const auto shapes = std::ranges::count_if(
                result.points, [](const route::RoutePoint& p) { return p.reason == route::PointReason::Shape; });
            EXPECT_EQ(shapes, result.fitting.shapePoints);
            logsWithShapePoints += shapes > 0 ? 1 : 0;
        }
    }
    EXPECT_GE(logsWithShapePoints, 2);
}

// The listing a sink is given, put together as the converter puts it.
class AssembledListing : public route::ListingSink {
public:
    void addLine(std::string line) override { lines.push_back(std::move(line)); }
    void finish(std::vector<std::string> before, std::vector<std::string> after, const std::string& binaryFile,
                std::optional<std::string> lastLine) override
    {
        if (lastLine && !lines.empty())
            lines.back() = std::move(*lastLine);
        lines.insert(lines.begin(), before.begin(), before.end());
        lines.insert(lines.end(), after.begin(), after.end());
        binary = binaryFile;
    }

    std::vector<std::string> lines;
    std::string binary;
};

// The shape rule alone chooses its points as the run writes them, in one pass; a plan (which a
// split that never cuts asks for) chooses the same: the same listing, points and account in
// every format, with the info texts and stops, and the same lines handed to a sink.
TEST(RouteFitting, ShapeRuleInOnePassWritesWhatThePlanWrites)
{
    for (const char* name : {"nmeaparser-garmin-2005-drive-long.nmea", "aerorust-aircraft-dgps-long.nmea"}) {
        for (const route::FormatRow& format : route::outputFormats()) {
            SCOPED_TRACE(std::string(name) + " as " + std::string(format.name));
            FittedRun fitted(readFile(realLog(name)));
            fitted.options.format = format.id();
            fitted.options.showInfo = true;
            fitted.rules.stopRule = true;
            fitted.rules.stopMinutes = 1;
            fitted.rules.keepShape = true;
            fitted.rules.maxDeviation = 4;
            const route::RunResult streamed = fitted.run();
            ASSERT_EQ(streamed.end, route::RunEnd::Finished);
            EXPECT_GT(streamed.fitting.shapePoints, 0);

            core::GpsFix fix;
            ScriptedHost host;
            route::LineList lines(fitted.lines);
            AssembledListing sink;
            route::generateRoute(lines, fitted.rules, fix, fitted.options, host, sink, "fahrt.nmea");
            EXPECT_EQ(sink.lines, streamed.listing);
            EXPECT_EQ(sink.binary, streamed.binaryFile);

            fitted.rules.splitByPoints = true;
            fitted.rules.splitPoints = 100000;
            const route::RunResult planned = fitted.run();
            EXPECT_EQ(streamed.listing, planned.listing);
            EXPECT_EQ(streamed.points, planned.points);
            EXPECT_EQ(streamed.binaryFile, planned.binaryFile);
            EXPECT_EQ(streamed.fitting.pointCount, planned.fitting.pointCount);
            EXPECT_EQ(streamed.fitting.shapePoints, planned.fitting.shapePoints);
            EXPECT_EQ(streamed.fitting.largestDeviationMetres, planned.fitting.largestDeviationMetres);
        }
    }
}

// Where more fixes lie between two points than a run holds in one pass (a receiver standing for
// hours), the run starts over, planned: the same listing as the plan's, and the box the user
// answered before it started over is not asked again.
TEST(RouteFitting, ShapeRuleOverALongStandStartsOverPlanned)
{
    std::vector<double> minutes(17000, 1.0);
    const std::vector<double> drive = steadyDrive(600, 50.0);
    minutes.insert(minutes.end(), drive.begin(), drive.end());
    FittedRun fitted(sentence("GPGGA,120000,4801.0000,N") + "\r\n" + driveNorth(minutes));
    fitted.options.showErrors = true;
    fitted.rules.keepShape = true;
    fitted.rules.maxDeviation = 5;
    const auto runAsked = [&fitted](std::vector<std::string>& questions) {
        core::GpsFix fix;
        ScriptedHost host;
        route::RunResult result = route::generateRoute(fitted.lines, fitted.rules, fix, fitted.options, host);
        questions = host.questions;
        return result;
    };
    std::vector<std::string> streamedQuestions;
    const route::RunResult streamed = runAsked(streamedQuestions);
    fitted.rules.splitByPoints = true;
    fitted.rules.splitPoints = 100000;
    std::vector<std::string> plannedQuestions;
    const route::RunResult planned = runAsked(plannedQuestions);
    ASSERT_FALSE(plannedQuestions.empty());
    EXPECT_EQ(streamedQuestions, plannedQuestions);
    EXPECT_EQ(streamed.end, route::RunEnd::Finished);
    EXPECT_GE(streamed.points.size(), 2u);
    EXPECT_EQ(streamed.listing, planned.listing);
    EXPECT_EQ(streamed.points, planned.points);
    EXPECT_EQ(streamed.fitting.largestDeviationMetres, planned.fitting.largestDeviationMetres);
}

// The budget holds, keeps the first and the last point, numbers the points 1..N and gives the
// same points for the same log; the shape rule's points count against it.
TEST(RouteFitting, BudgetFitsTheRouteIntoItsPoints)
{
    struct Case {
        bool allFixes;
        bool keepShape;
        int budget;
    };
    for (const Case c : {Case{true, false, 10}, Case{true, false, 50}, Case{false, false, 5}, Case{false, true, 20}}) {
        SCOPED_TRACE(std::string(c.allFixes ? "all fixes" : "rules") + (c.keepShape ? " with shape" : "") + ", " +
                     std::to_string(c.budget));
        FittedRun fitted(readFile(realLog("nmeaparser-garmin-2005-drive-long.nmea")));
        fitted.options.format = core::OutputFormat::CSV;
        fitted.rules.allFixes = c.allFixes;
        fitted.rules.keepShape = c.keepShape;
        fitted.rules.pointBudget = true;
        fitted.rules.maxPoints = c.budget;
        fitted.options.showInfo = false;
        const route::RunResult result = fitted.run();
        ASSERT_EQ(result.end, route::RunEnd::Finished);
        ASSERT_EQ(result.points.size(), static_cast<std::size_t>(c.budget));
        EXPECT_EQ(result.fitting.pointCount, c.budget);
        EXPECT_EQ(result.fitting.budget, c.budget);
        EXPECT_EQ(result.listing.size(), static_cast<std::size_t>(c.budget) + 1); // the table's header

        fitted.rules.pointBudget = false;
        fitted.rules.keepShape = false;
        const route::RunResult whole = fitted.run();
        EXPECT_EQ(result.points.front(), whole.points.front());
        EXPECT_EQ(result.points.back().logLine, whole.points.back().logLine);
        EXPECT_EQ(result.fitting.removedPoints.size() + result.points.size(),
                  whole.points.size() + static_cast<std::size_t>(result.fitting.shapePoints));
        for (const route::RoutePoint& removed : result.fitting.removedPoints)
            EXPECT_EQ(removed.listingLine, -1);

        fitted.rules.pointBudget = true;
        fitted.rules.keepShape = c.keepShape;
        EXPECT_EQ(fitted.run().listing, result.listing);
    }
}

// With the info text shown, the points are numbered 1..N again and each point's distance is
// that from the point kept before it.
TEST(RouteFitting, KeptPointsAreNumberedAnew)
{
    FittedRun fitted(readFile(realLog("nmeaparser-garmin-2005-drive-long.nmea")));
    fitted.options.showInfo = true;
    fitted.rules.allFixes = true;
    fitted.rules.pointBudget = true;
    fitted.rules.maxPoints = 12;
    fitted.options.format = core::OutputFormat::MN42;
    const route::RunResult result = fitted.run();
    ASSERT_EQ(result.listing.size(), 12u);
    for (std::size_t i = 0; i < result.listing.size(); ++i)
        EXPECT_TRUE(result.listing[i].starts_with(std::to_string(i + 1) + "-T:")) << result.listing[i];
}

// A stop outlasts any budget above the number of stops; below it the shortest stops go first.
TEST(RouteFitting, StopsSurviveTheBudget)
{
    // Three stops of 4, 6 and 5 minutes, each between stretches of driving.
    std::vector<std::string> lines;
    double at = 1.0;
    int second = 0;
    const auto pair = [&](double latitude, std::string_view speed) {
        char time[64];
        std::snprintf(time, sizeof time, "%02d%02d%02d", 12 + second / 3600, second / 60 % 60, second % 60);
        char text[64];
        std::snprintf(text, sizeof text, "48%07.4f", latitude);
        lines.push_back(gga(time, text));
        lines.push_back(vtg("0.0", speed));
    };
    for (const int stopMinutes : {4, 6, 5}) {
        for (int i = 0; i < 120; ++i, second += 5) {
            at += 50.0 / 3.6 * 5 / 1852.0;
            pair(at, "50.0");
        }
        for (int i = 0; i < stopMinutes * 12; ++i, second += 5)
            pair(at, "0.0");
    }
    for (int i = 0; i < 120; ++i, second += 5) {
        at += 50.0 / 3.6 * 5 / 1852.0;
        pair(at, "50.0");
    }
    FittedRun fitted(logText(lines));
    fitted.rules = onlyRules(true, false, false, true);
    fitted.rules.distanceMetres = 300;
    const route::RunResult all = fitted.run();
    const auto stops = [](const route::RunResult& result) {
        std::vector<int> stopLines;
        for (const route::RoutePoint& point : result.points)
            if (point.reason == route::PointReason::Stop)
                stopLines.push_back(point.logLine);
        return stopLines;
    };
    const std::vector<int> allStops = stops(all);
    ASSERT_EQ(allStops.size(), 3u);
    fitted.rules.pointBudget = true;
    for (const int budget : {5, 6, 8}) {
        fitted.rules.maxPoints = budget;
        EXPECT_EQ(stops(fitted.run()), allStops) << budget;
    }
    // Start, end and two stops: the shortest stop (4 minutes, the first) goes.
    fitted.rules.maxPoints = 4;
    EXPECT_EQ(stops(fitted.run()), std::vector<int>(allStops.begin() + 1, allStops.end()));
}

// Parts of at most N points, joined at a shared point, each after its marker line in the
// listing of a line format; a document format holds them all.
TEST(RouteFitting, PartsShareTheirJointPoint)
{
    FittedRun fitted(readFile(realLog("nmeaparser-garmin-2005-drive-long.nmea")));
    fitted.options.format = core::OutputFormat::MN42;
    const std::size_t points = fitted.run().points.size();
    fitted.rules.splitByPoints = true;
    fitted.rules.splitPoints = 10;
    const route::RunResult result = fitted.run();
    const int partCount = static_cast<int>((points - 1 + 8) / 9);
    EXPECT_EQ(result.fitting.partCount, partCount);
    EXPECT_EQ(result.fitting.pointCount, static_cast<int>(points));
    EXPECT_EQ(result.fitting.partStartLogLines.size(), static_cast<std::size_t>(partCount));

    std::vector<std::vector<std::string>> parts;
    for (const std::string& line : result.listing) {
        if (const int part = route::partOfMarkerLine(line)) {
            EXPECT_EQ(line, route::partMarkerLine(static_cast<int>(parts.size()) + 1, partCount));
            EXPECT_EQ(part, static_cast<int>(parts.size()) + 1);
            parts.emplace_back();
        } else {
            ASSERT_FALSE(parts.empty()) << "a line before the first marker: " << line;
            parts.back().push_back(line);
        }
    }
    ASSERT_EQ(parts.size(), static_cast<std::size_t>(partCount));
    for (std::size_t p = 0; p < parts.size(); ++p) {
        EXPECT_LE(parts[p].size(), 10u);
        if (p + 1 < parts.size()) {
            EXPECT_EQ(parts[p].back(), parts[p + 1].front()); // the joint, without info text
        }
    }
}

TEST(RouteFitting, PartsEndAtAPauseAndAtANewDay)
{
    // Two drives with a pause of 20 minutes between them, the second over midnight.
    std::vector<std::string> lines;
    const auto drive = [&](int fromSecond, int fixes, double fromMinutes) {
        for (int i = 0; i < fixes; ++i) {
            const int second = (fromSecond + i * 10) % 86400;
            char time[64];
            std::snprintf(time, sizeof time, "%02d%02d%02d", second / 3600, second / 60 % 60, second % 60);
            char text[64];
            std::snprintf(text, sizeof text, "48%07.4f", fromMinutes + i * 0.08);
            lines.push_back(gga(time, text));
            lines.push_back(vtg("0.0", "50.0"));
        }
    };
    drive(23 * 3600, 60, 1.0);              // 23:00 to 23:10
    drive(23 * 3600 + 1800, 60, 10.0);      // 23:30 to 23:40
    drive(23 * 3600 + 3000 - 60, 60, 20.0); // 23:49 to 23:59, on over midnight without a pause
    lines.pop_back();
    lines.pop_back();
    drive(0, 30, 24.8); // 00:00 to 00:05
    FittedRun fitted(logText(lines));
    fitted.rules = onlyRules(false, true, false, false);
    fitted.rules.timeSeconds = 60;
    fitted.rules.minimumDistance = 0;
    EXPECT_EQ(fitted.run().fitting.partCount, 1);
    fitted.rules.splitByGap = true;
    fitted.rules.splitGapMinutes = 15;
    EXPECT_EQ(fitted.run().fitting.partCount, 2);
    fitted.rules.splitGapMinutes = 25;
    EXPECT_EQ(fitted.run().fitting.partCount, 1);
    fitted.rules.splitByGap = false;
    fitted.rules.splitByDay = true;
    EXPECT_EQ(fitted.run().fitting.partCount, 2);
}

// A jump and its way back are left out, neither point nor track; a fast straight drive is kept.
TEST(RouteFitting, JumpsAreLeftOutAndFastDrivesKept)
{
    std::vector<double> minutes = steadyDrive(60, 50);
    minutes[30] += 2.7; // five kilometres north for one fix, then back on the road
    FittedRun jump(driveNorth(minutes));
    jump.rules.allFixes = true;
    jump.rules.dropJumps = true;
    jump.rules.maxJumpKmh = 200;
    const route::RunResult result = jump.run();
    ASSERT_EQ(result.fitting.leftOutFixes.size(), 1u);
    EXPECT_EQ(result.fitting.leftOutFixes[0].logLine, 60);
    EXPECT_EQ(result.points.size(), 59u);
    for (const route::RoutePoint& point : result.points)
        EXPECT_NE(point.logLine, 60);

    jump.rules.allFixes = false;
    const route::RunResult rules = jump.run();
    EXPECT_EQ(rules.fitting.leftOutFixes.size(), 1u);
    for (const route::RoutePoint& point : rules.points)
        EXPECT_NE(point.logLine, 60);

    FittedRun fast(driveNorth(steadyDrive(60, 260), "260.0"));
    fast.rules.allFixes = true;
    fast.rules.dropJumps = true;
    fast.rules.maxJumpKmh = 200;
    const route::RunResult kept = fast.run();
    EXPECT_TRUE(kept.fitting.leftOutFixes.empty());
    EXPECT_EQ(kept.points.size(), 60u);
}

TEST(RouteFitting, WeakFixesAreLeftOut)
{
    // Forty fixes; every fifth gives an HDOP of 6.5 and 3 satellites, the others 0.9 and 8.
    std::vector<std::string> lines;
    const std::vector<double> minutes = steadyDrive(40, 50);
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const bool weak = i % 5 == 2;
        char body[160];
        std::snprintf(body, sizeof body, "GPGGA,1200%02zu,48%07.4f,N,01131.0000,E,1,%s,%s,500.0,M,46.9,M,,", i,
                      minutes[i], weak ? "03" : "08", weak ? "6.5" : "0.9");
        lines.push_back(sentence(body));
        lines.push_back(vtg("0.0", "50.0"));
    }
    struct Case {
        bool hdop;
        int maxHdop;
        bool satellites;
        int minSatellites;
        std::size_t leftOut;
    };
    for (const Case c : {Case{true, 6, false, 4, 8}, Case{true, 7, false, 4, 0}, Case{false, 6, true, 4, 8},
                         Case{false, 6, true, 3, 0}, Case{true, 7, true, 9, 40}}) {
        SCOPED_TRACE(std::to_string(c.maxHdop) + " " + std::to_string(c.minSatellites));
        FittedRun fitted(logText(lines));
        fitted.rules.allFixes = true;
        fitted.rules.dropHighHdop = c.hdop;
        fitted.rules.maxHdop = c.maxHdop;
        fitted.rules.dropFewSatellites = c.satellites;
        fitted.rules.minSatellites = c.minSatellites;
        const route::RunResult result = fitted.run();
        EXPECT_EQ(result.fitting.leftOutFixes.size(), c.leftOut);
        EXPECT_EQ(result.points.size(), 40 - c.leftOut);
    }
}

} // namespace
} // namespace kolvanto::test
