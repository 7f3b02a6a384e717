#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "RouteTestSupport.h"
#include "core/LocaleChars.h"
#include "core/Version.h"
#include "route/GpxDocument.h"
#include "route/LogLines.h"
#include "route/writers/Writers.h"
#include "support/GpxCheck.h"

namespace kolvanto::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> matches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

std::string rmc(std::string_view time, std::string_view date)
{
    return sentence("GPRMC," + std::string(time) + ",A,4807.0000,N,01131.0000,E,000.0,000.0," + std::string(date) +
                    ",,");
}

fs::path writeTemp(const std::string& name, const std::string& text)
{
    const fs::path path = fs::temp_directory_path() / ("kolvanto-gpx-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

TEST(GpxTime, DateFromRmcOverMidnightAndMalformedTimes)
{
    const struct {
        const char* rmcTime;
        const char* date;
        const char* ggaTime;
        const char* expected;
    } cases[] = {
        {"123519", "230394", "123520.5", "1994-03-23T12:35:20.5Z"},
        {"123519", "230380", "123519", "1980-03-23T12:35:19Z"},
        {"123519", "230379", "123519", "2079-03-23T12:35:19Z"},
        {"235959.00", "311224", "000001.00", "2025-01-01T00:00:01.00Z"}, // over midnight and the year
        {"235959", "280224", "000000", "2024-02-29T00:00:00Z"},          // a leap day
        {"120000", "010124", "12000", ""},
        {"120000", "010124", "126000", ""},
        {"120000", "010124", "", ""},
    };
    for (const auto& c : cases) {
        core::RunOptions options;
        const auto stamp = core::rmcStamp(rmc(c.rmcTime, c.date), options);
        ASSERT_TRUE(stamp) << c.date;
        EXPECT_EQ(route::gpxTime(*stamp, c.ggaTime), c.expected) << c.ggaTime;
    }
}

TEST(GpxTime, OnlyRmcSentencesWithCorrectChecksumAndRealDate)
{
    core::RunOptions classic;
    core::RunOptions gnss;
    gnss.gnssReading = true;
    std::string badSum = rmc("120000", "010124");
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    EXPECT_FALSE(core::rmcStamp(badSum, classic));
    EXPECT_FALSE(core::rmcStamp(rmc("120000", "310224"), classic));
    EXPECT_FALSE(core::rmcStamp(rmc("120000", ""), classic));
    EXPECT_FALSE(core::rmcStamp(gga("120000", "4807.0000"), classic));
    const std::string gn = sentence("GNRMC,120000,A,4807.0000,N,01131.0000,E,0,0,010124,,");
    EXPECT_FALSE(core::rmcStamp(gn, classic));
    ASSERT_TRUE(core::rmcStamp("NMEA," + gn + ",1690549432000", gnss));
    EXPECT_EQ(core::rmcStamp(gn, gnss)->year, 2024);
}

TEST(GpxTime, PointsTakeTheDateOfTheLatestRmcBeforeTheirGga)
{
    core::RuleSettings rules = onlyRules(false, true, false, false);
    rules.timeSeconds = 60;
    const std::string log =
        logText({gga("235800", "4807.0000"), vtg("0", "50"), rmc("235830", "311299"), gga("235900", "4807.5000"),
                 vtg("0", "50"), gga("000100", "4808.0000"), vtg("0", "50"), rmc("000130", "010100"),
                 gga("000200", "4808.5000"), vtg("0", "50")});
    const FormatRun run = runFormat("gpx", log, rules);
    ASSERT_EQ(run.result.end, route::RunEnd::Finished);
    EXPECT_EQ(matches(run.text, "<rtept[^\n]*<name>([0-9]+)</name>"), (std::vector<std::string>{"1", "2", "3", "4"}));
    // The start point comes before any RMC: no time.
    EXPECT_EQ(matches(run.text, "<time>([^<]*)</time>"),
              (std::vector<std::string>{"1999-12-31T23:59:00Z", "2000-01-01T00:01:00Z", "2000-01-01T00:02:00Z"}));
    EXPECT_EQ(matches(run.text, "(<rtept[^\n]*)")[0].find("<time>"), std::string::npos);

    const FormatRun withoutRmc = runFormat(
        "gpx", logText({gga("235800", "4807.0000"), vtg("0", "50"), gga("235900", "4807.5000"), vtg("0", "50")}),
        rules);
    EXPECT_EQ(withoutRmc.text.find("<time>"), std::string::npos);
}

TEST(GpxDocument, EscapesNamesAndInfoAsUtf8)
{
    EXPECT_EQ(route::xmlEscaped(R"(a<b>&"c'd)"), "a&lt;b&gt;&amp;&quot;c&apos;d");
    const FormatRun run = runFormat("gpx", fixture("stop-at-rest-area.nmea"), onlyRules(false, false, false, true),
                                    "Fahrt <1> & R\xC3\xBC"
                                    "ckweg.nmea");
    EXPECT_NE(run.text.find("<name>Fahrt &lt;1&gt; &amp; R\xC3\xBC"
                            "ckweg.nmea</name>"),
              std::string::npos);
    const FormatRun unnamed =
        runFormat("gpx", fixture("stop-at-rest-area.nmea"), onlyRules(false, false, false, true), "");
    EXPECT_NE(unnamed.text.find("<metadata>\n    <name>Kolvanto</name>"), std::string::npos);

    route::GpxDocument document("x", false);
    route::GpxPoint point;
    point.number = "1";
    point.info = "H\xF6"
                 "he <1>\x01";
    point.altitude = "";
    point.satellites = "x8";
    point.hdop = ".";
    const std::string line = document.add(point);
    EXPECT_NE(line.find("<desc>H\xC3\xB6"
                        "he &lt;1&gt;</desc>"),
              std::string::npos)
        << line;
    EXPECT_EQ(line.find("<ele>"), std::string::npos);
    EXPECT_EQ(line.find("<sat>"), std::string::npos);
    EXPECT_EQ(line.find("<hdop>"), std::string::npos);

    // Plain printable text goes as it is; each character XML or UTF-8 treats otherwise does not.
    const struct {
        const char* info;
        const char* description;
    } infos[] = {{"1-T:12:00:00 K:50.0", "1-T:12:00:00 K:50.0"},
                 {"a&b", "a&amp;b"},
                 {"\"q'", "&quot;q&apos;"},
                 {"tab\there", "tab\there"},
                 {"del\x7F", "del\x7F"},
                 {"\x80", "\xE2\x82\xAC"},
                 {"\x1F", ""}};
    for (const auto& [info, description] : infos) {
        SCOPED_TRACE(info);
        point.info = info;
        const std::string withInfo = document.add(point);
        if (*description == '\0') {
            EXPECT_EQ(withInfo.find("<desc>"), std::string::npos) << withInfo;
        } else {
            EXPECT_NE(withInfo.find(std::string("<desc>") + description + "</desc>"), std::string::npos) << withInfo;
        }
    }
}

// Every kind of document the run writes: valid against the schema, and read back by a GPS tool
// with the number of points it holds.
TEST(GpxDocument, EveryKindValidatesAndReadsBack)
{
    core::RuleSettings stops = onlyRules(false, false, false, true);
    stops.stopMinutes = 2;
    core::RuleSettings all = stops;
    all.allFixes = true;
    const struct {
        const char* name;
        FormatRun run;
        std::size_t points;
        std::size_t waypoints;
    } kinds[] = {
        {"route", runFormat("gpx", fixture("stop-at-rest-area.nmea"), stops), 3, 2},
        {"track", runFormat("gpx", fixture("stop-at-rest-area.nmea"), all), 10, 0},
        {"start-only", runFormat("gpx", logText({gga("120000", "4807.0000"), vtg("0", "5")}), stops), 1, 0},
        {"no-point", runFormat("gpx", logText({gga("120000", "4807.0000", "0"), vtg("0", "5")}), stops), 0, 0},
    };
    ASSERT_TRUE(fs::exists(gpxSchema())) << gpxSchema();
    const std::string missing = missingGpxCheckers();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string& text = kind.run.text;
        EXPECT_EQ(matches(text, "<(rtept|trkpt) ").size(), kind.points);
        EXPECT_EQ(matches(text, "<wpt[^\n]*<name>(Halt [0-9]+)</name>").size(), kind.waypoints);
        if (!missing.empty())
            continue;
        const fs::path file = writeTemp(std::string(kind.name) + ".gpx", text);
        EXPECT_EQ(schemaErrors(file), "");
        EXPECT_EQ(gpsbabelPoints(file), static_cast<long>(kind.points + kind.waypoints));
        fs::remove(file);
    }
    if (!missing.empty())
        GTEST_SKIP() << missing << " not installed on this machine: only the point counts were checked";
}

// A file name's bytes as a name: invalid UTF-8 becomes U+FFFD (one for each maximal part of a
// broken sequence), control characters are left out, valid text keeps its bytes.
TEST(FileNameText, DecodedAsTheFileSystemsNames)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"tour.nmea", "tour.nmea"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x9A\x97.nmea",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x9A\x97.nmea"},
        {"a\x01"
         "b\tc\nd\re\x1F"
         "f\x7Fg",
         "abcdefg"}, // C0 and DEL
        {"a\xC2\x85"
         "b\xC2\x9F"
         "c\xC2\xA0"
         "d",
         "abc\xC2\xA0"
         "d"}, // C1 out, NBSP kept
        {"M\xFC"
         "nchen.nmea",
         "M\xEF\xBF\xBD"
         "nchen.nmea"}, // Windows-1252
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                 // overlong
        {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                 // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
        {"\xE2\x82"
         "x",
         "\xEF\xBF\xBD"
         "x"},                            // cut short: one U+FFFD
        {"\xF0\x9F\x9A", "\xEF\xBF\xBD"}, // cut at the end
        {"\x80x", "\xEF\xBF\xBD"
                  "x"}, // a lone continuation byte
        {"a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"}, // not XML characters
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(route::fileNameText(c.bytes), c.text);
        EXPECT_EQ(route::fileNameText(c.text), c.text); // as the window hands it on, decoded already
    }
}

// Whatever the log's file name, the document is well-formed and valid GPX, and others read it.
TEST(GpxDocument, EveryFileNameGivesAValidDocument)
{
    ASSERT_TRUE(fs::exists(gpxSchema())) << gpxSchema();
    const std::string missing = missingGpxCheckers();
    const std::string log = logText({gga("120000", "4807.0000"), vtg("0", "5")});
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"tab\there\x01\x1B[31m.nmea", "tabhere[31m.nmea"},
        {"M\xFC"
         "nchen & <Umland>.nmea",
         "M\xEF\xBF\xBD"
         "nchen &amp; &lt;Umland&gt;.nmea"},
        {"\xC3\x28\xA0\xA1\xE2\x28\xA1.nmea", "\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD.nmea"},
        {"\x01\x02", "Kolvanto"}, // nothing left: the name of a log without a file
        {"\"quoted\" 'and' \xEF\xBF\xBF.nmea", "&quot;quoted&quot; &apos;and&apos; \xEF\xBF\xBD.nmea"},
    };
    for (const bool allFixes : {false, true}) {
        core::RuleSettings rules;
        rules.allFixes = allFixes;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + (allFixes ? " track" : " route"));
            const FormatRun run = runFormat("gpx", log, rules, c.name);
            EXPECT_EQ(matches(run.text, "<name>([^<]*)</name>"), (std::vector<std::string>{c.shown, c.shown, "1"}));
            if (!missing.empty())
                continue;
            const fs::path file = writeTemp("name.gpx", run.text);
            EXPECT_EQ(schemaErrors(file), "");
            EXPECT_EQ(gpsbabelPoints(file), 1);
            fs::remove(file);
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << missing << " not installed on this machine: only the names were checked";
}

// The meridian of 180 degrees is on the earth: GPX writes it as -180, which its schema takes;
// the positions the earth does not have give no point.
TEST(GpxDocument, LongitudeOf180IsWrittenAsMinus180)
{
    ASSERT_TRUE(fs::exists(gpxSchema())) << gpxSchema();
    const std::string missing = missingGpxCheckers();
    const auto ggaAt = [](std::string_view time, std::string_view position) {
        return sentence("GPGGA," + std::string(time) + "," + std::string(position) + ",1,08,0.9,500.0,M,46.9,M,,");
    };
    const std::string log = logText({
        ggaAt("120000", "0000.0000,N,17959.0000,E"),
        vtg("90", "50"),
        ggaAt("120100", "9100.0000,N,17959.5000,E"),
        vtg("90", "50"), // no position
        ggaAt("120200", "0000.0000,N,18000.0000,E"),
        vtg("90", "50"),
        ggaAt("120300", "0000.0000,N,18100.0000,E"),
        vtg("90", "50"), // no position
        ggaAt("120400", "0000.0000,N,18000.0000,W"),
        vtg("90", "50"),
        ggaAt("120500", "0010.0000,S,17959.9999,E"),
        vtg("90", "50"),
    });
    core::RuleSettings rules;
    rules.allFixes = true;
    const FormatRun run = runFormat("gpx", log, rules);
    EXPECT_EQ(matches(run.text, "<trkpt lat=\"[^\"]*\" lon=\"([^\"]*)\""),
              (std::vector<std::string>{"179.9833333", "-180.0000000", "-180.0000000", "179.9999983"}));
    EXPECT_EQ(matches(run.text, "<trkpt lat=\"([^\"]*)\""),
              (std::vector<std::string>{"0.0000000", "0.0000000", "0.0000000", "-0.1666667"}));
    EXPECT_EQ(matches(run.text, "(<bounds [^>]*>)"),
              (std::vector<std::string>{
                  R"(<bounds minlat="-0.1666667" minlon="-180.0000000" maxlat="0.0000000" maxlon="179.9999983"/>)"}));
    // A longitude whose seven places round to 180 is the same meridian.
    route::GpxDocument document("x", true);
    route::GpxPoint point;
    point.longitude = 179.99999996L;
    EXPECT_EQ(matches(document.add(point), "lon=\"([^\"]*)\""), (std::vector<std::string>{"-180.0000000"}));
    point.longitude = 179.99999994L;
    EXPECT_EQ(matches(document.add(point), "lon=\"([^\"]*)\""), (std::vector<std::string>{"179.9999999"}));
    EXPECT_EQ(run.text.find("91.0"), std::string::npos);
    EXPECT_EQ(run.text.find("181.0"), std::string::npos);
    if (!missing.empty())
        GTEST_SKIP() << missing << " not installed on this machine: the schema was not asked";
    const fs::path file = writeTemp("antimeridian.gpx", run.text);
    EXPECT_EQ(schemaErrors(file), "");
    EXPECT_EQ(gpsbabelPoints(file), 4);
    fs::remove(file);
}

// A route in parts is one document: a route (in the all-fixes mode a track) for each part, named
// after the log with " Teil N", byte for byte; the bounds over every part and a stop at the joint
// a waypoint once. Valid against the schema, and GPSBabel reads every point (the joint twice).
TEST(GpxDocument, RouteInPartsIsOneDocument)
{
    ASSERT_TRUE(fs::exists(gpxSchema())) << gpxSchema();
    const std::string missing = missingGpxCheckers();
    const struct {
        const char* fixture;
        bool allFixes;
        long points; // as GPSBabel reads them: waypoints, route and track points
    } kinds[] = {{"parts.gpx", false, 7}, {"parts-track.gpx", true, 6}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.fixture);
        const std::string text = twoPartDocument(route::writers::makeGpxWriter, kind.allFixes);
        std::string expected = fixture(kind.fixture);
        const std::size_t version = expected.find("@VERSION@");
        ASSERT_NE(version, std::string::npos);
        EXPECT_EQ(text, expected.replace(version, 9, core::kShortVersion));
        EXPECT_EQ(matches(text, "<(?:rte|trk)>\n    <name>([^<]*)</name>"),
                  (std::vector<std::string>{"tour.nmea Teil 1", "tour.nmea Teil 2"}));
        if (!missing.empty())
            continue;
        const fs::path file = writeTemp(kind.fixture, text);
        EXPECT_EQ(schemaErrors(file), "");
        EXPECT_EQ(gpsbabelPoints(file), kind.points);
        fs::remove(file);
    }
    if (!missing.empty())
        GTEST_SKIP() << missing << " not installed on this machine: the schema was not asked";
}

TEST(GpxDocument, StopWaypointSaysWhenAndHowLong)
{
    core::RuleSettings stops = onlyRules(false, false, false, true);
    stops.stopMinutes = 3;
    const FormatRun run = runFormat("gpx", fixture("stop-at-rest-area.nmea"), stops);
    const std::vector<std::string> wpt = matches(run.text, "(<wpt [^\n]*)");
    ASSERT_EQ(wpt.size(), 1u);
    EXPECT_NE(wpt[0].find("<name>Halt 2</name><desc>Halt von 10:15:00 bis 10:22:30 UTC, 7 Minuten</desc>"),
              std::string::npos)
        << wpt[0];
    EXPECT_NE(wpt[0].find("lat=\"48.1336667\" lon=\"11.5166667\""), std::string::npos) << wpt[0];
    EXPECT_EQ(run.text.find("<gpx version=\"1.1\" creator=\"Kolvanto "), run.text.find('\n') + 1);
}

// The same log and settings give the points of the CSV table: count, order and coordinates.
TEST(GpxDocument, PointsAreThoseOfTheCsvTableOverRealLogs)
{
    const fs::path dir = KOLVANTO_CORPUS_DIR;
    std::size_t compared = 0;
    for (const char* name : {"gpsbabel-track-millis-2007.nmea", "gpsd-bg-zeus2-chartplotter-long.nmea",
                             "gnsslib-android-pixel6-prefixed.nmea", "aerorust-aircraft-dgps-long.nmea"}) {
        ASSERT_TRUE(fs::exists(dir / name)) << dir / name;
        std::ifstream in(dir / name, std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const bool gnss : {false, true}) {
            for (const bool allFixes : {false, true}) {
                SCOPED_TRACE(std::string(name) + (gnss ? " gnss" : "") + (allFixes ? " all" : ""));
                core::RuleSettings rules;
                rules.allFixes = allFixes;
                const FormatRun gpx = runFormat("gpx", log, rules, name, gnss);
                core::RunOptions options;
                core::setLocaleChars(options, '.', ':');
                options.format = core::OutputFormat::CSV;
                options.gnssReading = gnss;
                core::GpsFix fix;
                ScriptedHost host;
                const std::vector<std::string_view> lines = route::splitLines(log);
                const route::RunResult csv = route::generateRoute(lines, rules, fix, options, host);
                const std::vector<std::string> lats = matches(gpx.text, "<(?:rtept|trkpt) lat=\"([^\"]*)\"");
                const std::vector<std::string> lons =
                    matches(gpx.text, "<(?:rtept|trkpt) lat=\"[^\"]*\" lon=\"([^\"]*)\"");
                const std::size_t rows = csv.listing.empty() ? 0 : csv.listing.size() - 1;
                ASSERT_EQ(lats.size(), rows);
                for (std::size_t i = 0; i < rows; ++i) {
                    const std::string& row = csv.listing[i + 1];
                    std::vector<std::string> cells;
                    std::size_t start = 0;
                    for (std::size_t at; (at = row.find(';', start)) != std::string::npos; start = at + 1)
                        cells.push_back(row.substr(start, at - start));
                    ASSERT_GT(cells.size(), 5u);
                    // The CSV's decimal texts are those of the fix's own reading: "0" for a
                    // fix without a valid quality, where GPX keeps the last valid position.
                    if (cells[3] == "0")
                        continue;
                    EXPECT_NEAR(std::stold(lats[i]), std::stold(cells[3]), 1e-5L) << i;
                    EXPECT_NEAR(std::stold(lons[i]), std::stold(cells[4]), 1e-5L) << i;
                }
                compared += rows;
            }
        }
    }
    EXPECT_GT(compared, 0u);
}

} // namespace kolvanto::test
