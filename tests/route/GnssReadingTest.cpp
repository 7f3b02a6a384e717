#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "route/LogLines.h"

namespace kolvanto::route {
namespace {

using test::gga;
using test::gsa;
using test::logText;
using test::RouteBench;
using test::sentence;
using test::vtg;

const std::string kNoGGA = "Keinen g\xFCltigen GGA Datensatz in der Datei gefunden";
const std::string kNoVTG = "Keinen g\xFCltigen VTG Datensatz in der Datei gefunden";

// Today's receivers: a GGA sentence of any talker and quality, and an RMC sentence with knots.
std::string gnGga(std::string_view time, std::string_view lat, std::string_view quality = "1",
                  std::string_view talker = "GN")
{
    return sentence(std::string(talker) + "GGA," + std::string(time) + "," + std::string(lat) + ",N,01131.0000,E," +
                    std::string(quality) + ",12,0.6,500.0,M,46.9,M,,");
}

std::string rmc(std::string_view time, std::string_view knots, std::string_view course)
{
    return sentence("GNRMC," + std::string(time) + ",A,4807.0000,N,01131.0000,E," + std::string(knots) + "," +
                    std::string(course) + ",230394,,,A");
}

std::string csvStart(const std::vector<std::string>& log, bool gnss, std::string& message)
{
    RouteBench bench;
    bench.options.format = core::OutputFormat::CSV;
    bench.options.gnssReading = gnss;
    const RunEnd end = bench.run(logText(log));
    message = bench.message;
    return end == RunEnd::Finished && bench.listing.size() >= 2 ? bench.listing[1] : std::string();
}

// Each log as the classic reading leaves it and the start point the GNSS reading finds in it
// (CSV row: time;lat;lon;dez;dez;dms;dms;speed;alt;course;distance;quality;satellites;hdop).
TEST(GnssReading, FirstPairOfTodaysReceivers)
{
    const std::string badVtg = [] {
        std::string line = vtg("090.0", "50.0");
        line.back() = line.back() == '0' ? '1' : '0';
        return line;
    }();
    struct Case {
        const char* name;
        std::vector<std::string> log;
        std::string classicMessage;
        std::string gnssStart; // empty: the GNSS reading does not start either
    };
    const Case cases[] = {
        {"GN talker",
         {gnGga("100000", "4807.0000"), sentence("GNVTG,045.0,T,,M,,N,12.0,K,A")},
         kNoGGA,
         "10:00:00;4807,0000;01131,0000;48,11667;11,51667;48\xB0"
         "07\xB4"
         "0,00\";011\xB0"
         "31\xB4"
         "0,00\";12,0;500;"
         "045,0;0;1;12;0,6"},
        {"RTK fixed",
         {gga("100000", "4807.0000", "4"), vtg("045.0", "12.0")},
         kNoGGA,
         "10:00:00;4807,0000;01131,0000;48,11667;11,51667;48\xB0"
         "07\xB4"
         "0,00\";011\xB0"
         "31\xB4"
         "0,00\";12,0;500;"
         "045,0;0;4;08;0,9"},
        {"RMC but no VTG",
         {gga("100000", "4807.0000"), gsa(), rmc("100000", "12.5", "084.4")},
         kNoVTG,
         "10:00:00;4807,0000;01131,0000;48,11667;11,51667;48\xB0"
         "07\xB4"
         "0,00\";011\xB0"
         "31\xB4"
         "0,00\";23,2;500;"
         "084,4;0;1;08;0,9"},
        {"only a VTG with a wrong checksum: RMC counts",
         {gga("100000", "4807.0000"), badVtg, rmc("100000", "0.27", "")},
         kNoVTG,
         "10:00:00;4807,0000;01131,0000;48,11667;11,51667;48\xB0"
         "07\xB4"
         "0,00\";011\xB0"
         "31\xB4"
         "0,00\";0,5;500;"
         "0,00;0;1;08;0,9"},
        {"phone logger lines",
         {"NMEA," + gga("100000", "4807.0000", "2") + ",1690549432000",
          "NMEA," + vtg("045.0", "12.0") + ",1690549432000"},
         kNoGGA,
         "10:00:00;4807,0000;01131,0000;48,11667;11,51667;48\xB0"
         "07\xB4"
         "0,00\";011\xB0"
         "31\xB4"
         "0,00\";12,0;500;"
         "045,0;0;2;08;0,9"},
        {"dead reckoning and no fix stay invalid",
         {gnGga("100000", "4807.0000", "6"), gnGga("100001", "4807.0000", "0"), vtg("045.0", "12.0")},
         kNoGGA,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(csvStart(c.log, false, message), "");
        EXPECT_EQ(message, c.classicMessage);
        EXPECT_EQ(csvStart(c.log, true, message), c.gnssStart);
    }
}

// One VTG sentence with a correct checksum anywhere keeps VTG for the whole log, even where it
// stands after every RMC sentence.
TEST(GnssReading, OneGoodVtgAnywhereKeepsVtg)
{
    const std::vector<std::string> log = {gga("100000", "4807.0000"), rmc("100000", "12.5", "084.4"),
                                          gga("100001", "4807.0000"), rmc("100001", "12.5", "084.4"),
                                          vtg("270.0", "3.0")};
    std::string message;
    const std::string start = csvStart(log, true, message);
    EXPECT_NE(start.find(";3,0;500;270,0;"), std::string::npos) << start;
}

// The rules and the all-fixes mode take a DGPS fix as a fix with the GNSS reading, and pass it
// over without.
TEST(GnssReading, RulesAndAllFixesTakeQualitiesUpToFive)
{
    const std::vector<std::string> log = {
        gga("100000", "4807.0000"),      vtg("000.0", "30.0"), gga("100100", "4808.0000", "2"), vtg("000.0", "30.0"),
        gga("100200", "4809.0000", "5"), vtg("000.0", "30.0"), gga("100300", "4810.0000", "6"), vtg("000.0", "30.0"),
    };
    struct Case {
        bool allFixes;
        bool gnss;
        std::size_t lines;
    };
    // By the distance rule (1000 m): the start point, then 4808 and 4809 are each 1853 m on.
    for (const Case& c : {Case{false, false, 1}, Case{false, true, 3}, Case{true, false, 1}, Case{true, true, 3}}) {
        SCOPED_TRACE(::testing::Message() << "all fixes " << c.allFixes << ", gnss " << c.gnss);
        RouteBench bench;
        bench.rules = test::onlyRules(true, false, false, false);
        bench.rules.allFixes = c.allFixes;
        bench.options.gnssReading = c.gnss;
        EXPECT_EQ(bench.run(logText(log)), RunEnd::Finished);
        EXPECT_EQ(bench.listing.size(), c.lines);
    }
}

// Lines around the sentences and lines of other sentences do not change the route, whether the
// reader reports them or the run passes over them unread.
TEST(GnssReading, PassingOverLinesGivesTheSameRouteAsReportingThem)
{
    const std::vector<std::string> log = {
        "NMEA,$GPGSV,3,1,11*00,1690549432000",
        "NMEA," + gsa() + ",1690549432000",
        "NMEA," + gnGga("100000", "4807.0000", "2") + ",1690549432000",
        "binary\x01\x02" + rmc("100000", "20.0", "010.0"),
        gnGga("100100", "4808.0000", "4") + " trailing",
        rmc("100100", "20.0", "010.0") + sentence("GNGGA,broken"),
        "",
        "NMEA,$GNGGA,100200,4809.0000,N,01131.0000,E,1,12,0.6,500.0,M,46.9,M,,*00",
        gnGga("100300", "4810.0000", "5"),
        rmc("100300", "0.1", "010.0"),
    };
    std::vector<std::string> listings[2];
    for (const bool showErrors : {false, true}) {
        RouteBench bench;
        bench.options.gnssReading = true;
        bench.options.showErrors = showErrors;
        bench.options.showInfo = true;
        EXPECT_EQ(bench.run(logText(log)), RunEnd::Finished);
        EXPECT_EQ(bench.host.questions.empty(), !showErrors);
        listings[showErrors] = bench.listing;
    }
    EXPECT_EQ(listings[0].size(), 3u);
    EXPECT_EQ(listings[0], listings[1]);
}

TEST(GnssReading, WouldStartAndTheSuggestion)
{
    core::RuleSettings rules;
    core::RunOptions classic;
    struct Case {
        const char* name;
        std::vector<std::string> log;
        bool wouldStart;
    };
    const Case cases[] = {
        {"GN talker", {gnGga("100000", "4807.0000"), sentence("GNVTG,045.0,T,,M,,N,12.0,K,A")}, true},
        {"RMC but no VTG", {gga("100000", "4807.0000"), rmc("100000", "12.5", "084.4")}, true},
        {"never a fix", {gnGga("100000", "", "0"), rmc("100000", "", "")}, false},
        {"a fix but neither VTG nor RMC", {gnGga("100000", "4807.0000"), gsa()}, false},
        {"knots that are no number", {gnGga("100000", "4807.0000"), rmc("100000", "x", "084.4")}, false},
        {"one line", {gnGga("100000", "4807.0000")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = logText(c.log);
        const std::vector<std::string_view> lines = splitLines(text);
        EXPECT_EQ(gnssReadingWouldStart(lines, rules, classic), c.wouldStart);

        core::GpsFix fix;
        test::ScriptedHost host;
        const RunResult result = generateRoute(lines, rules, fix, classic, host);
        EXPECT_EQ(suggestsGnssReading(result, lines, rules, classic), c.wouldStart);
        // Already on: nothing to suggest.
        core::RunOptions gnss = classic;
        gnss.gnssReading = true;
        EXPECT_FALSE(suggestsGnssReading(result, lines, rules, gnss));
    }

    // Only after a run that found no valid GGA or VTG sentence.
    const std::string text = logText({gnGga("100000", "4807.0000"), rmc("100000", "12.5", "084.4")});
    const std::vector<std::string_view> lines = splitLines(text);
    for (const RunResult& other :
         {RunResult{RunEnd::Finished, {}, {}}, RunResult{RunEnd::Aborted, {}, {}},
          RunResult{RunEnd::Failed, "'x' ist kein g\xFCltiger Gleitkommawert", {}},
          RunResult{RunEnd::NotStarted,
                    "Es m\xFCssen mindestens 2 NMEA Log Datens\xE4tze zur Auswertung vorhanden sein!",
                    {}}}) {
        EXPECT_FALSE(suggestsGnssReading(other, lines, rules, classic)) << other.message;
    }
    // With error reports on, the question is still answered without a box.
    core::RunOptions loud = classic;
    loud.showErrors = true;
    EXPECT_TRUE(gnssReadingWouldStart(lines, rules, loud));
}

} // namespace
} // namespace kolvanto::route
