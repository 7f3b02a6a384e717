#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "route/OutputFormats.h"

namespace kolvanto::route {
namespace {

using test::gga;
using test::gsa;
using test::logText;
using test::RouteBench;
using test::vtg;

const std::vector<std::string> kWorkedExample = {
    "$GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*47",
    "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
    "$GPGGA,124019,4808.1234,N,01133.5000,E,1,07,1.1,552.8,M,46.9,M,,*4E",
    "$GPVTG,091.3,T,088.1,M,026.4,N,048.9,K*41",
};

RouteBench allFixes(core::OutputFormat format, bool showInfo = true)
{
    RouteBench bench;
    bench.rules.allFixes = true;
    bench.options.showInfo = showInfo;
    bench.options.format = format;
    return bench;
}

std::string box(const std::string& prefix, int index, const std::string& line)
{
    return prefix + std::to_string(index) + " erkannt\r" + line;
}

TEST(AllFixes, WorkedExampleGivesOnePointPerPair)
{
    struct Case {
        const char* name;
        core::OutputFormat format;
        bool showInfo;
        std::vector<std::string> listing;
    };
    const Case cases[] = {
        {"MN|4.2 with info",
         core::OutputFormat::MN42,
         true,
         {"1-T:12:35:19 N:4807.0380 O:01131.0000 K:010,2|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
          "2-T:12:40:19 N:4808.1234 O:01133.5000 K:048,9|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"}},
        {"MN|4.2 without info",
         core::OutputFormat::MN42,
         false,
         {"-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|", "-|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"}},
        {"AutoRoute, no start label",
         core::OutputFormat::AutoRoute,
         true,
         {"1 | Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667",
          "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833"}},
        {"CSV, the first distance 0",
         core::OutputFormat::CSV,
         true,
         {"Zeit;NB NMEA org;\xD6L NMEA org;NB Dez.Grad;\xD6L Dez.Grad;NB Gr.Min.Sek;\xD6L Gr.Min.Sek;Speed;H\xF6he;"
          "Kurs;Distanz;Sat Ok;Sat Anzahl;HDOP",
          "12:35:19;4807,0380;01131,0000;48,11730;11,51667;48\xB0"
          "07\xB4"
          "2,28\";011\xB0"
          "31\xB4"
          "0,00\";010,2;545;054,7;0;1;08;0,9",
          "12:40:19;4808,1234;01133,5000;48,13539;11,55833;48\xB0"
          "08\xB4"
          "7,40\";011\xB0"
          "33\xB4"
          "30,00\";048,9;552;091,3;3687;1;07;1,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench = allFixes(c.format, c.showInfo);
        EXPECT_EQ(bench.run(logText(kWorkedExample)), route::RunEnd::Finished);
        EXPECT_EQ(bench.listing, c.listing);
        EXPECT_EQ(bench.caption(), std::string(route::formatOf(bench.options.format).captionLabel) +
                                       "Routenpunkte := " + std::to_string(c.listing.size()));
    }
}

// No rule holds a fix back: two pairs at the same place give two points.
TEST(AllFixes, EveryQualityOnePairIsAPoint)
{
    RouteBench bench = allFixes(core::OutputFormat::CSV, false);
    const std::vector<std::string> log = {
        gga("100000", "4807.0000"),      vtg("000.0", "000.0"), gga("100001", "4807.0000"), gsa(),
        gga("100002", "4809.0000"),      vtg("000.0", "000.0"), // the first GGA of the pair counts
        gga("100003", "4807.0000", "0"), vtg("000.0", "000.0"), gga("100004", "4807.0000"),
    };
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
    ASSERT_EQ(bench.listing.size(), 3u);
    EXPECT_EQ(bench.listing[1].substr(0, 9), "10:00:00;");
    EXPECT_EQ(bench.listing[2].substr(0, 9), "10:00:01;");
    EXPECT_NE(bench.listing[2].find(";000,0;0;1;08;"), std::string::npos); // distance 0
    EXPECT_TRUE(bench.host.questions.empty());
    EXPECT_TRUE(bench.message.empty());
}

TEST(AllFixes, LogWithoutQualityOneFixLeavesOnlyTheHeader)
{
    const std::vector<std::string> log = {gga("100000", "4807.0000", "0"), vtg("000.0", "000.0"), gsa()};
    struct Case {
        core::OutputFormat format;
        std::size_t lines;
    };
    for (const Case c : {Case{core::OutputFormat::MN42, 0}, Case{core::OutputFormat::AutoRoute, 0},
                         Case{core::OutputFormat::CSV, 1}}) {
        RouteBench bench = allFixes(c.format);
        SCOPED_TRACE(std::string(route::formatOf(bench.options.format).captionLabel));
        bench.listing = {"earlier"};
        EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
        EXPECT_EQ(bench.listing.size(), c.lines);
        EXPECT_EQ(bench.caption(), std::string(route::formatOf(bench.options.format).captionLabel) +
                                       "Routenpunkte := " + std::to_string(c.lines));
        EXPECT_TRUE(bench.message.empty());
    }
}

// With error reports on: a line outside a pair brings the reader's box and then the mode's own;
// a fix of another quality brings the box naming its GGA line.
TEST(AllFixes, ErrorBoxesNameTheLineExamined)
{
    const std::vector<std::string> log = {gsa(), gga("100000", "4807.0000", "0"), vtg("000.0", "000.0"),
                                          gga("100001", "4807.0000"), vtg("000.0", "000.0")};
    const std::vector<std::string> expected = {
        box("Keinen GGA Datensatz an Position ", 0, log[0]),
        box("Fehler beim Lesen des GPGGA Datensatz an Position ", 0, log[0]),
        box("Sat - Fehler beim Lesen des GGA Datensatz an Position ", 1, log[1]),
    };
    RouteBench bench = allFixes(core::OutputFormat::MN42);
    bench.options.showErrors = true;
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
    EXPECT_EQ(bench.host.questions, expected);
    EXPECT_EQ(bench.listing.size(), 1u);

    for (std::size_t abortAt = 1; abortAt <= expected.size(); ++abortAt) {
        SCOPED_TRACE(expected[abortAt - 1]);
        RouteBench aborted = allFixes(core::OutputFormat::MN42);
        aborted.options.showErrors = true;
        aborted.host.answers.assign(abortAt - 1, core::BoxAnswer::Ignore);
        aborted.host.answers.push_back(core::BoxAnswer::Abort);
        EXPECT_EQ(aborted.run(logText(log)), route::RunEnd::Aborted);
        EXPECT_EQ(aborted.host.questions, std::vector<std::string>(expected.begin(), expected.begin() + abortAt));
        EXPECT_TRUE(aborted.listing.empty());
        // The closing steps run after an abort as well.
        EXPECT_EQ(aborted.host.captions.back(), "MN|4.2 Routenpunkte := 0");
    }
}

TEST(AllFixes, LastGgaWithoutVtgGivesNoPoint)
{
    const std::vector<std::string> log = {gga("100000", "4807.0000"), vtg("000.0", "000.0"), gga("100001", "4808.0000"),
                                          gsa()};
    RouteBench bench = allFixes(core::OutputFormat::MN42);
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
    EXPECT_EQ(bench.listing.size(), 1u);
    EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 1");
}

TEST(AllFixes, AbortAfterPointsKeepsThemAndShowsTheirCount)
{
    const std::vector<std::string> log = {gga("100000", "4807.0000"), vtg("000.0", "000.0"), gsa(),
                                          gga("100001", "4808.0000"), vtg("000.0", "000.0")};
    RouteBench bench = allFixes(core::OutputFormat::MN42);
    bench.options.showErrors = true;
    bench.host.answers = {core::BoxAnswer::Abort};
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Aborted);
    EXPECT_EQ(bench.listing.size(), 1u);
    EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 1");
}

} // namespace
} // namespace kolvanto::route
