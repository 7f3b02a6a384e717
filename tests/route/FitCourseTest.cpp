#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "core/LocaleChars.h"
#include "route/LogLines.h"
#include "route/OutputFormats.h"
#include "route/writers/Writers.h"
#include "support/FitReader.h"

namespace kolvanto::test {
namespace {

// Course point types of the FIT profile.
constexpr std::uint64_t kGeneric = 0;
constexpr std::uint64_t kLeft = 6;
constexpr std::uint64_t kRight = 7;
constexpr std::uint64_t kSharpLeft = 20;
constexpr std::uint64_t kSharpRight = 22;

// FIT seconds (from 1989-12-31T00:00:00Z) of a UTC time, by the C library.
std::int64_t fitTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm)) - 631065600;
}

std::string fixAt(std::string_view time, std::string_view lat, std::string_view lon)
{
    return sentence("GPGGA," + std::string(time) + "," + std::string(lat) + ",N," + std::string(lon) +
                    ",E,1,08,0.9,512.0,M,46.9,M,,");
}

std::string rmcOn(std::string_view time, std::string_view date)
{
    return sentence("GPRMC," + std::string(time) + ",A,4807.0000,N,01131.0000,E,000.0,000.0," + std::string(date) +
                    ",,");
}

struct Step {
    const char* time;
    const char* lat;
    const char* lon;
    const char* course;
};

// A ride north, then right (east, +90), sharp right (south-west, +135), sharp left (to 100,
// -125) and left (to 10, -90), a fix every ten seconds about 185 m apart.
constexpr Step kRide[] = {
    {"120000", "4807.0000", "01131.0000", "0.0"},   {"120010", "4807.1000", "01131.0000", "0.0"},
    {"120020", "4807.2000", "01131.0000", "0.0"},   {"120030", "4807.2000", "01131.1500", "90.0"},
    {"120040", "4807.2000", "01131.3000", "90.0"},  {"120050", "4807.1000", "01131.3000", "225.0"},
    {"120100", "4807.0000", "01131.3000", "225.0"}, {"120110", "4807.0000", "01131.4500", "100.0"},
    {"120120", "4807.0000", "01131.6000", "100.0"}, {"120130", "4807.1000", "01131.6000", "10.0"},
    {"120140", "4807.2000", "01131.6000", "10.0"},
};
constexpr std::size_t kRideFixes = std::size(kRide);

std::string rideLog(bool dated)
{
    std::vector<std::string> lines;
    if (dated)
        lines.push_back(rmcOn("115959", "180326"));
    for (const Step& step : kRide) {
        lines.push_back(fixAt(step.time, step.lat, step.lon));
        lines.push_back(vtg(step.course, "66.6"));
    }
    return logText(lines);
}

struct FitRun {
    route::RunResult result;
    FitFile file;
};

FitRun runFit(const std::string& log, const core::RuleSettings& rules)
{
    core::RunOptions options;
    core::setLocaleChars(options, ',', ':');
    options.altitudeCorrection = 0;
    options.format = route::formatNamed("fit")->id();
    core::GpsFix fix;
    ScriptedHost host;
    const std::vector<std::string_view> lines = route::splitLines(log);
    FitRun run{route::generateRoute(lines, rules, fix, options, host, "Runde \xC3\xBC.nmea"), {}};
    run.file = readFit(run.result.binaryFile);
    return run;
}

std::vector<std::uint16_t> messageOrder(const FitFile& file)
{
    std::vector<std::uint16_t> order;
    for (const FitMessage& message : file.messages)
        if (order.empty() || order.back() != message.global)
            order.push_back(message.global);
    return order;
}

double minutesToDegrees(const char* nmea, int degreeDigits)
{
    const std::string text(nmea);
    return std::stod(text.substr(0, degreeDigits)) + std::stod(text.substr(degreeDigits)) / 60.0;
}

// The whole file of a rule run with the direction rule: header, CRCs, the messages in their
// order and their fields.
TEST(FitCourse, RuleRunGivesACourseWithTrackAndCues)
{
    const FitRun run = runFit(rideLog(true), onlyRules(false, false, true, false));
    ASSERT_EQ(run.result.end, route::RunEnd::Finished);
    const FitFile& file = run.file;
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.headerSize, 14);
    EXPECT_EQ(file.protocolVersion, 0x10);
    EXPECT_TRUE(file.headerCrcRight);
    EXPECT_TRUE(file.fileCrcRight);

    const std::vector<std::uint16_t> expectedOrder{fitmsg::kFileId,     fitmsg::kCourse, fitmsg::kLap,
                                                   fitmsg::kEvent,      fitmsg::kRecord, fitmsg::kEvent,
                                                   fitmsg::kCoursePoint};
    EXPECT_EQ(messageOrder(file), expectedOrder);

    const FitMessage& fileId = *file.all(fitmsg::kFileId).at(0);
    EXPECT_EQ(fileId.u(0), 6u); // course
    const FitMessage& course = *file.all(fitmsg::kCourse).at(0);
    EXPECT_EQ(course.u(4), 2u); // cycling
    EXPECT_EQ(course.field(5).text(), "Runde \xC3\xBC.nmea");

    const std::vector<const FitMessage*> records = file.all(fitmsg::kRecord);
    ASSERT_EQ(records.size(), kRideFixes);
    std::uint64_t lastDistance = 0;
    for (std::size_t i = 0; i < kRideFixes; ++i) {
        SCOPED_TRACE(i);
        const FitMessage& record = *records[i];
        EXPECT_NEAR(fitDegrees(record.s(0)), minutesToDegrees(kRide[i].lat, 2), 1e-7);
        EXPECT_NEAR(fitDegrees(record.s(1)), minutesToDegrees(kRide[i].lon, 3), 1e-7);
        EXPECT_EQ(record.u(253), static_cast<std::uint64_t>(fitTime(2026, 3, 18, 12, 0, 0) + 10 * i));
        EXPECT_EQ(record.u(2), (512u + 500u) * 5u); // 512 m
        EXPECT_GE(record.u(5), lastDistance);
        lastDistance = record.u(5);
    }
    // The sum of the haversine steps on the program's sphere (111.12 km a degree), in centimetres.
    double metres = 0;
    for (std::size_t i = 1; i < kRideFixes; ++i) {
        constexpr double kRadians = 3.14159265358979323846 / 180;
        const double lat1 = minutesToDegrees(kRide[i - 1].lat, 2) * kRadians;
        const double lat2 = minutesToDegrees(kRide[i].lat, 2) * kRadians;
        const double dLon = (minutesToDegrees(kRide[i].lon, 3) - minutesToDegrees(kRide[i - 1].lon, 3)) * kRadians;
        const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                         std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dLon / 2), 2);
        metres += 2 * std::asin(std::sqrt(h)) * 111120.0 / kRadians;
    }
    EXPECT_NEAR(static_cast<double>(lastDistance), metres * 100, 1.0);

    const std::vector<const FitMessage*> events = file.all(fitmsg::kEvent);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->u(1), 0u); // start
    EXPECT_EQ(events[1]->u(1), 4u); // stop all
    EXPECT_EQ(events[0]->u(253), records.front()->u(253));
    EXPECT_EQ(events[1]->u(253), records.back()->u(253));
    const FitMessage& lap = *file.all(fitmsg::kLap).at(0);
    EXPECT_EQ(lap.u(2), records.front()->u(253));
    EXPECT_EQ(lap.u(7), 100000u); // 100 s, in milliseconds
    EXPECT_EQ(lap.u(9), lastDistance);

    const std::vector<const FitMessage*> points = file.all(fitmsg::kCoursePoint);
    struct Expected {
        std::uint64_t type;
        std::string name;
        std::size_t fix;
    };
    const std::vector<Expected> expected{
        {kGeneric, "Start", 0},          {kRight, "rechts", 3}, {kSharpRight, "scharf rechts", 5},
        {kSharpLeft, "scharf links", 7}, {kLeft, "links", 9},   {kGeneric, "Ziel", 9}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(points[i]->u(254), i);
        EXPECT_EQ(points[i]->u(5), expected[i].type);
        EXPECT_EQ(points[i]->field(6).text(), expected[i].name);
        const FitMessage& record = *records[expected[i].fix];
        EXPECT_EQ(points[i]->s(2), record.s(0));
        EXPECT_EQ(points[i]->s(3), record.s(1));
        EXPECT_EQ(points[i]->u(1), record.u(253));
        EXPECT_EQ(points[i]->u(4), record.u(5));
    }

    // The listing: a summary, a line per route point (what the caption counts), the end.
    const std::vector<std::string>& listing = run.result.listing;
    std::vector<std::string_view> lines(listing.begin(), listing.end());
    EXPECT_EQ(route::pointCount(*route::formatNamed("fit"), lines), 5u);
    ASSERT_GE(listing.size(), 6u);
    EXPECT_EQ(listing.front().rfind("FIT-Kurs \"Runde \xC3\xBC.nmea\"", 0), 0u) << listing.front();
    EXPECT_NE(listing[1].find("11 Trackpunkte"), std::string::npos) << listing[1];
    EXPECT_EQ(listing.back().rfind("Kurspunkt Ziel bei Punkt 5", 0), 0u) << listing.back();
}

// Without a date the times are the times of day counted from FIT's first day, and a log that
// runs over midnight goes on into the next day.
TEST(FitCourse, UndatedTimesCountFromTheEpochAcrossMidnight)
{
    const std::vector<std::string> lines{fixAt("235940", "4807.0000", "01131.0000"), vtg("0.0", "30.0"),
                                         fixAt("235950", "4807.1000", "01131.0000"), vtg("0.0", "30.0"),
                                         fixAt("000010", "4807.2000", "01131.0000"), vtg("0.0", "30.0")};
    const FitRun run = runFit(logText(lines), onlyRules(true, false, false, false));
    ASSERT_EQ(run.file.error, "");
    const std::vector<const FitMessage*> records = run.file.all(fitmsg::kRecord);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->u(253), 86380u);
    EXPECT_EQ(records[1]->u(253), 86390u);
    EXPECT_EQ(records[2]->u(253), 86410u);
    bool noted = false;
    for (const std::string& line : run.result.listing)
        noted = noted || line.find("3 Trackpunkte ohne Datum") != std::string::npos;
    EXPECT_TRUE(noted);
}

// Fixes before the first RMC date take its day: a receiver often gives its first fix before the
// first RMC sentence.
TEST(FitCourse, FixesBeforeTheFirstDateTakeItsDay)
{
    const std::vector<std::string> lines{fixAt("235950", "4807.0000", "01131.0000"), vtg("0.0", "30.0"),
                                         rmcOn("000005", "010126"), fixAt("000010", "4807.1000", "01131.0000"),
                                         vtg("0.0", "30.0")};
    core::RuleSettings rules;
    rules.allFixes = true;
    const FitRun run = runFit(logText(lines), rules);
    ASSERT_EQ(run.file.error, "");
    const std::vector<const FitMessage*> records = run.file.all(fitmsg::kRecord);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->u(253), static_cast<std::uint64_t>(fitTime(2025, 12, 31, 23, 59, 50)));
    EXPECT_EQ(records[1]->u(253), static_cast<std::uint64_t>(fitTime(2026, 1, 1, 0, 0, 10)));
    const std::vector<const FitMessage*> points = run.file.all(fitmsg::kCoursePoint);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->u(1), records[0]->u(253));
    EXPECT_EQ(run.file.all(fitmsg::kLap).at(0)->u(2), records[0]->u(253));
    EXPECT_EQ(run.file.all(fitmsg::kFileId).at(0)->u(4), records[0]->u(253));
}

// In the all-fixes mode every point is one record, however the run hands the fix over, and the
// only cues are the start and the end.
TEST(FitCourse, AllFixesModeGivesOneRecordPerPoint)
{
    core::RuleSettings rules;
    rules.allFixes = true;
    const FitRun run = runFit(rideLog(true), rules);
    ASSERT_EQ(run.file.error, "");
    EXPECT_TRUE(run.file.fileCrcRight);
    const std::vector<const FitMessage*> records = run.file.all(fitmsg::kRecord);
    ASSERT_EQ(records.size(), kRideFixes);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_LT(records[i - 1]->u(253), records[i]->u(253));
    const std::vector<const FitMessage*> points = run.file.all(fitmsg::kCoursePoint);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->field(6).text(), "Start");
    EXPECT_EQ(points[1]->field(6).text(), "Ziel");
    EXPECT_EQ(points[1]->s(2), records.back()->s(0));
    std::vector<std::string_view> lines(run.result.listing.begin(), run.result.listing.end());
    EXPECT_EQ(route::pointCount(*route::formatNamed("fit"), lines), kRideFixes);
}

// A stop point is a generic course point named after its point, as the GPX waypoints are.
TEST(FitCourse, StopIsAGenericHalt)
{
    std::vector<std::string> lines;
    lines.push_back(fixAt("120000", "4807.0000", "01131.0000"));
    lines.push_back(vtg("0.0", "30.0"));
    lines.push_back(fixAt("120100", "4807.1000", "01131.0000"));
    lines.push_back(vtg("0.0", "30.0"));
    for (int minute = 2; minute <= 7; ++minute) { // standing for five minutes
        lines.push_back(fixAt("12" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + "00", "4807.1000",
                              "01131.0000"));
        lines.push_back(vtg("0.0", "0.0"));
    }
    lines.push_back(fixAt("120800", "4807.2000", "01131.0000"));
    lines.push_back(vtg("0.0", "30.0"));
    const FitRun run = runFit(logText(lines), onlyRules(false, false, false, true));
    ASSERT_EQ(run.file.error, "");
    const std::vector<const FitMessage*> points = run.file.all(fitmsg::kCoursePoint);
    std::vector<std::string> names;
    for (const FitMessage* point : points) {
        names.push_back(point->field(6).text());
        EXPECT_EQ(point->u(5), kGeneric);
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Start");
    EXPECT_EQ(names[1], "Halt 2");
    EXPECT_EQ(names[2], "Ziel");
}

class Lines : public route::ListingLines {
public:
    void addLine(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

// The direction of a turn from the course it began on and the one it ended on: the shorter way
// round, positive to the right; beyond 120 degrees a sharp turn.
TEST(FitCourse, TurnDirectionFromKnownHeadings)
{
    const struct {
        const char* from;
        const char* to;
        std::uint64_t type;
    } cases[] = {
        {"10.0", "100.0", kRight},      {"100.0", "10.0", kLeft},       {"350.5", "20.0", kRight},
        {"20.0", "350.0", kLeft},       {"0.0", "120.0", kRight},       {"0.0", "121.0", kSharpRight},
        {"0.0", "240.0", kLeft},        {"0.0", "239.0", kSharpLeft},   {"90.0", "270.0", kSharpRight},
        {"270.0", "90.0", kSharpRight}, {"200.0", "10.0", kSharpRight}, {"300.0", "45.0", kRight},
        {"10.0", "200.0", kSharpLeft},
    };
    core::RunOptions options;
    core::setLocaleChars(options, ',', ':');
    std::unique_ptr<route::ListingWriter> writer =
        route::writers::makeFitWriter(route::WriterSetup{options, false, "t.nmea"});
    Lines out;
    core::GpsFix fix;
    fix.time = "120000";
    fix.latitude = 48;
    fix.longitude = 11;
    fix.course = "0.0";
    writer->addTrackFix(fix, "");
    writer->writePoint({fix, "1", "-", 0, route::PointReason::Start, nullptr, {}, {}}, out);
    int number = 1;
    for (const auto& c : cases) {
        fix.latitude += 0.01;
        fix.course = c.to;
        const std::string name = std::to_string(++number);
        writer->addTrackFix(fix, "");
        writer->writePoint({fix, name, "-", 1000, route::PointReason::Direction, nullptr, c.from, {}}, out);
    }
    const route::ListingEnds ends = writer->close();
    const FitFile file = readFit(ends.binaryFile);
    ASSERT_EQ(file.error, "");
    const std::vector<const FitMessage*> points = file.all(fitmsg::kCoursePoint);
    ASSERT_EQ(points.size(), std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].from) + " -> " + cases[i].to);
        EXPECT_EQ(points[i + 1]->u(5), cases[i].type);
    }
    EXPECT_EQ(out.lines.size(), std::size(cases) + 1);
}

// Garbage in the writer's own output would be found by the reader: a flipped byte breaks the
// file's CRC, and the header's CRC guards the header.
TEST(FitCourse, ReaderFindsBrokenCrcs)
{
    FitRun run = runFit(rideLog(true), onlyRules(false, false, true, false));
    std::string bytes = run.result.binaryFile;
    ASSERT_TRUE(readFit(bytes).fileCrcRight);
    EXPECT_EQ(fitCrc16("123456789"), 0xBB3D); // the CRC-16's check value
    std::string broken = bytes;
    broken[40] = static_cast<char>(broken[40] ^ 0x01);
    EXPECT_FALSE(readFit(broken).fileCrcRight);
    broken = bytes;
    broken[3] = static_cast<char>(broken[3] ^ 0x01);
    EXPECT_FALSE(readFit(broken).headerCrcRight);
}

} // namespace
} // namespace kolvanto::test
