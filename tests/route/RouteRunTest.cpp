#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "core/ConversionError.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"

namespace kolvanto::route {
namespace {

using test::gga;
using test::gsa;
using test::logText;
using test::RouteBench;
using test::sentence;
using test::vtg;

const std::string kTooShort = "Es m\xFCssen mindestens 2 NMEA Log Datens\xE4tze zur Auswertung vorhanden sein!";
const std::string kNoGGA = "Keinen g\xFCltigen GGA Datensatz in der Datei gefunden";
const std::string kNoVTG = "Keinen g\xFCltigen VTG Datensatz in der Datei gefunden";

std::string box(const std::string& prefix, int index, const std::string& line)
{
    return prefix + std::to_string(index) + " erkannt\r" + line;
}

// A window shows a listing only once the run reports progress, so it keeps the earlier one.
TEST(RouteRun, TooShortLogEndsBeforeAnyProgress)
{
    for (const std::string text : {"", "$GPGGA\r\n"}) {
        SCOPED_TRACE(text);
        RouteBench bench;
        EXPECT_EQ(bench.run(text), route::RunEnd::NotStarted);
        EXPECT_EQ(bench.message, kTooShort);
        EXPECT_TRUE(bench.listing.empty());
        EXPECT_TRUE(bench.host.captions.empty());
    }
}

TEST(RouteRun, TwoLinesMakeTheStartPoint)
{
    RouteBench bench;
    EXPECT_EQ(bench.run(logText({gga("100000", "4807.0000"), vtg("000.0", "010.0")})), route::RunEnd::Finished);
    EXPECT_EQ(bench.listing, std::vector<std::string>{"-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11667|-|-|"});
    EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 1");
}

TEST(RouteRun, LogWithoutUsableFirstPairEndsWithItsBox)
{
    struct Case {
        const char* name;
        std::vector<std::string> log;
        std::string message;
    };
    const Case cases[] = {
        {"no fix of quality 1",
         {gga("100000", "4807.0000", "0"), vtg("000.0", "1.0"), gga("100001", "4807.0000", "2"), vtg("000.0", "1.0")},
         kNoGGA},
        {"no GGA sentence at all", {vtg("000.0", "1.0"), gsa(), vtg("000.0", "1.0")}, kNoGGA},
        {"no VTG sentence after the fix", {gsa(), gga("100000", "4807.0000"), gsa()}, kNoVTG},
        {"the fix is the last line", {gsa(), gga("100000", "4807.0000")}, kNoVTG},
        {"VTG only before the fix", {vtg("000.0", "1.0"), gga("100000", "4807.0000"), gsa()}, kNoVTG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench;
        bench.listing = {"earlier"};
        EXPECT_EQ(bench.run(logText(c.log)), route::RunEnd::NotStarted);
        EXPECT_EQ(bench.message, c.message);
        EXPECT_TRUE(bench.listing.empty());
        EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 0");
        EXPECT_TRUE(bench.host.questions.empty());
    }
}

// With error reports on, each search reports the empty text after the last line once, then ends.
TEST(RouteRun, FirstSearchesExamineTheEmptyTextOnce)
{
    struct Case {
        const char* name;
        std::vector<std::string> log;
        std::vector<std::string> questions;
        std::string message;
    };
    const std::string other = gsa();
    const std::string fix = gga("100000", "4807.0000");
    const Case cases[] = {
        {"GGA search",
         {other, other},
         {box("Keinen GGA Datensatz an Position ", 0, other),
          box("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ", 0, other),
          box("Keinen GGA Datensatz an Position ", 1, other),
          box("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ", 1, other),
          box("Pr\xFC"
              "fsummenfehler im GGA Datensatz an Position ",
              2, "")},
         kNoGGA},
        {"VTG search",
         {fix, other},
         {box("Keinen g\xFCltigen VTG Datensatz an Position ", 1, other),
          box("Fehler beim Lesen des ersten VTG Datensatz an Position ", 1, other),
          box("Pr\xFC"
              "fsummenfehler im VTG Datensatz an Position ",
              2, "")},
         kNoVTG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench;
        bench.options.showErrors = true;
        EXPECT_EQ(bench.run(logText(c.log)), route::RunEnd::NotStarted);
        EXPECT_EQ(bench.host.questions, c.questions);
        EXPECT_EQ(bench.message, c.message);
    }
}

// The start point takes the first GGA sentence of quality 1 and the first VTG sentence after it;
// a second GGA sentence in between changes nothing, and the time rule counts from the first.
TEST(RouteRun, StartPointComesFromFirstQualityOneFix)
{
    RouteBench bench;
    bench.options.format = core::OutputFormat::CSV;
    bench.rules = test::onlyRules(false, true, false, false);
    bench.rules.timeSeconds = 20;
    bench.rules.minimumDistance = 0;
    const std::vector<std::string> log = {
        gga("100000", "4807.0000", "0"),
        vtg("000.0", "005.0"),
        gga("100010", "4807.1000"),
        gga("100020", "4807.2000"),
        gsa(),
        vtg("045.0", "012.0"),
        gga("100030", "4808.0000"),
        vtg("045.0", "012.0"),
    };
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
    ASSERT_EQ(bench.listing.size(), 3u);
    EXPECT_EQ(bench.listing[1], "10:00:10;4807,1000;01131,0000;48,11833;11,51667;48\xB0"
                                "07\xB4"
                                "6,00\";011\xB0"
                                "31\xB4"
                                "0,00\";012,0;500;045,0;0;1;08;0,9");
    EXPECT_EQ(bench.listing[2], "10:00:30;4808,0000;01131,0000;48,13333;11,51667;48\xB0"
                                "08\xB4"
                                "0,00\";011\xB0"
                                "31\xB4"
                                "0,00\";012,0;500;045,0;1667;1;08;0,9");
}

// A GGA sentence of a usable quality whose latitude is above 90 degrees or longitude above 180
// reads like one without a usable quality: no start point, no rule point, no all-fixes point, no
// point of the map's track, in both readings, and the same boxes as a fix of quality 0, whose
// texts say why. Exactly 90 and 180 are on the earth.
TEST(RouteRun, PositionsTheEarthDoesNotHaveReadLikeNoFix)
{
    const auto at = [](std::string_view time, std::string_view position, std::string_view quality) {
        return sentence("GPGGA," + std::string(time) + "," + std::string(position) + "," + std::string(quality) +
                        ",08,0.9,500.0,M,46.9,M,,");
    };
    const auto makeLog = [&at](std::string_view quality) {
        return std::vector<std::string>{
            at("100000", "9100.0000,N,01131.0000,E", quality), vtg("000.0", "010.0"),
            at("100020", "4807.0000,N,01131.0000,E", "1"),     vtg("000.0", "010.0"),
            at("100030", "4807.0000,N,18100.0000,E", quality), vtg("000.0", "010.0"),
            at("100040", "9000.0000,S,18000.0000,W", "1"),     vtg("000.0", "010.0"),
        };
    };
    const std::vector<std::string> offEarth = makeLog("1");
    const std::vector<std::string> noFix = makeLog("0");
    // The boxes of the log without fixes, as the log off the earth shows them.
    const auto asOffEarth = [&](std::vector<std::string> questions) {
        for (std::string& question : questions) {
            const std::string sat = "Sat - Fehler beim Lesen des ";
            if (question.starts_with(sat))
                question = "Breite \xFC"
                           "ber 90\xB0 oder L\xE4nge \xFC"
                           "ber 180\xB0 im " +
                           question.substr(sat.size());
            for (const std::size_t i : {0u, 4u}) {
                const std::size_t line = question.find(noFix[i]);
                if (line != std::string::npos)
                    question.replace(line, noFix[i].size(), offEarth[i]);
            }
        }
        return questions;
    };
    for (const bool gnss : {false, true}) {
        for (const bool allFixes : {false, true}) {
            SCOPED_TRACE(std::string(gnss ? "gnss" : "classic") + (allFixes ? " all fixes" : " rules"));
            const auto run = [&](const std::vector<std::string>& log) {
                RouteBench bench;
                bench.options.format = core::OutputFormat::CSV;
                bench.options.gnssReading = gnss;
                bench.options.showErrors = true;
                bench.rules = test::onlyRules(false, true, false, false);
                bench.rules.timeSeconds = 5;
                bench.rules.minimumDistance = 0;
                bench.rules.allFixes = allFixes;
                EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
                return bench;
            };
            const RouteBench off = run(offEarth);
            const RouteBench none = run(noFix);
            ASSERT_EQ(off.listing.size(), 3u);
            EXPECT_TRUE(off.listing[1].starts_with("10:00:20;4807,0000;01131,0000;48,11667;11,51667;"))
                << off.listing[1];
            EXPECT_TRUE(off.listing[2].starts_with("10:00:40;9000,0000;18000,0000;-90,00000;-180,00000;"))
                << off.listing[2];
            EXPECT_EQ(off.listing, none.listing);
            EXPECT_EQ(off.host.questions, asOffEarth(none.host.questions));
            EXPECT_NE(off.host.questions.front().find("ber 90\xB0 oder L\xE4nge"), std::string::npos);

            // The map's track.
            const std::string text = logText(offEarth);
            std::vector<int> track;
            for (const TrackPoint& point : logTrack(splitLines(text), off.options))
                track.push_back(point.logLine);
            EXPECT_EQ(track, (std::vector<int>{2, 6}));
        }
    }
}

// A log for the boxes of the first searches: a GSA line, a fix of quality 0, the usable fix, a
// GSV line, its VTG sentence, one more pair.
const std::vector<std::string> kBoxLog = {
    gsa(),
    gga("100000", "4807.0000", "0"),
    gga("100010", "4807.1000"),
    sentence("GPGSV,1,1,01,04,40,083,46"),
    vtg("000.0", "010.0"),
    gga("100020", "4807.2000"),
    vtg("000.0", "010.0"),
};

std::vector<std::string> boxesOfBoxLog()
{
    const auto& l = kBoxLog;
    return {
        box("Keinen GGA Datensatz an Position ", 0, l[0]),
        box("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ", 0, l[0]),
        box("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ", 1, l[1]),
        box("Keinen g\xFCltigen VTG Datensatz an Position ", 3, l[3]),
        box("Fehler beim Lesen des ersten VTG Datensatz an Position ", 3, l[3]),
        // The scan starts over at the start pair's VTG line.
        box("Keinen GGA Datensatz an Position ", 4, l[4]),
    };
}

TEST(RouteRun, ErrorBoxesOfTheFirstSearchesComeInOrder)
{
    RouteBench bench;
    bench.options.showErrors = true;
    EXPECT_EQ(bench.run(logText(kBoxLog)), route::RunEnd::Finished);
    EXPECT_EQ(bench.host.questions, boxesOfBoxLog());
    EXPECT_EQ(bench.listing.size(), 1u);
}

TEST(RouteRun, AbortInAnyBoxEndsTheRunThere)
{
    const std::vector<std::string> all = boxesOfBoxLog();
    for (std::size_t abortAt = 1; abortAt <= all.size(); ++abortAt) {
        SCOPED_TRACE(all[abortAt - 1]);
        RouteBench bench;
        bench.options.showErrors = true;
        bench.host.answers.assign(abortAt - 1, core::BoxAnswer::Ignore);
        bench.host.answers.push_back(core::BoxAnswer::Abort);
        EXPECT_EQ(bench.run(logText(kBoxLog)), route::RunEnd::Aborted);
        EXPECT_EQ(bench.host.questions, std::vector<std::string>(all.begin(), all.begin() + abortAt));
        // Only the box in the scan comes after the start point.
        EXPECT_EQ(bench.listing.size(), abortAt == all.size() ? 1u : 0u);
        EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 0");
    }
}

TEST(RouteRun, AbortInTheScanKeepsLinesAndCaptionOfLastCompletePair)
{
    RouteBench bench;
    bench.options.showErrors = true;
    bench.host.answers = {core::BoxAnswer::Ignore, core::BoxAnswer::Abort};
    const std::vector<std::string> log = {
        gga("100000", "4807.0000"), vtg("000.0", "030.0"), gga("100100", "4808.0000"), vtg("000.0", "030.0"), gsa(),
        gga("100200", "4809.0000"), vtg("000.0", "030.0"),
    };
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Aborted);
    EXPECT_EQ(bench.listing.size(), 2u);
    EXPECT_EQ(bench.host.questions.back(), box("Keinen GGA Datensatz an Position ", 4, log[4]));
    EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 1");
}

TEST(RouteRun, UnfinishedLastPairAddsNoPoint)
{
    const std::vector<std::string> start = {gga("100000", "4807.0000"), vtg("000.0", "030.0")};
    struct Case {
        const char* name;
        std::vector<std::string> tail;
        std::size_t lines;
    };
    const Case cases[] = {
        {"ends with a complete pair", {gga("100100", "4808.0000"), vtg("000.0", "030.0")}, 2},
        {"ends with a GGA sentence", {gga("100100", "4808.0000")}, 1},
        {"ends with another sentence", {gga("100100", "4808.0000"), gsa()}, 1},
        {"ends with a damaged VTG sentence", {gga("100100", "4808.0000"), "$GPVTG,000.0,T,,M,,N,030.0,K,A*00"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench;
        std::vector<std::string> log = start;
        log.insert(log.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
        EXPECT_EQ(bench.listing.size(), c.lines);
        EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := " + std::to_string(c.lines));
    }
}

// The searches examine the empty text one past the last line once before they stop.
TEST(RouteRun, ScanExaminesTheEmptyTextAfterTheLastLine)
{
    RouteBench bench;
    bench.options.showErrors = true;
    const std::vector<std::string> log = {gga("100000", "4807.0000"), vtg("000.0", "030.0"), gga("100100", "4808.0000"),
                                          gsa()};
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Finished);
    const std::vector<std::string> expected = {
        box("Keinen GGA Datensatz an Position ", 1, log[1]),
        box("Keinen g\xFCltigen VTG Datensatz an Position ", 3, log[3]),
        box("Pr\xFC"
            "fsummenfehler im VTG Datensatz an Position ",
            4, ""),
    };
    EXPECT_EQ(bench.host.questions, expected);
    EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 1");
}

// Only the fix record carries over: a leading line that is no GGA sentence is judged by the
// quality the previous run left, and the listing starts afresh.
TEST(RouteRun, SecondRunStartsFreshButKeepsTheFix)
{
    const std::vector<std::string> log = {gsa(), gga("100000", "4807.0000"), vtg("000.0", "030.0")};
    RouteBench fresh;
    fresh.options.showErrors = true;
    fresh.run(logText(log));

    RouteBench again;
    again.run(logText({gga("090000", "4700.0000"), vtg("000.0", "030.0")}));
    again.options.showErrors = true;
    again.run(logText(log));

    const std::string runBox = box("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ", 0, log[0]);
    ASSERT_GE(fresh.host.questions.size(), 2u);
    EXPECT_EQ(fresh.host.questions[1], runBox);
    // Quality 1 left over from the first run: only the reader's box.
    EXPECT_EQ(again.host.questions.size(), fresh.host.questions.size() - 1);
    EXPECT_EQ(std::count(again.host.questions.begin(), again.host.questions.end(), runBox), 0);
    EXPECT_EQ(again.listing, fresh.listing);
    EXPECT_EQ(again.listing.size(), 1u);
}

TEST(RouteRun, MalformedNumberEndsTheRunWithLinesWrittenSoFar)
{
    RouteBench bench;
    const std::vector<std::string> log = {gga("100000", "4807.0000"), vtg("000.0", "030.0"),
                                          sentence("GPGGA,100100,4808.0000,N,01131.0000,E,1,08,0.9,5x5.4,M,46.9,M,,"),
                                          vtg("000.0", "030.0")};
    EXPECT_EQ(bench.run(logText(log)), route::RunEnd::Failed);
    EXPECT_EQ(bench.message, "'5x5' ist kein g\xFCltiger Integerwert");
    EXPECT_EQ(bench.listing.size(), 1u);
    EXPECT_EQ(bench.caption(), "MN|4.2 Routenpunkte := 0");
}

} // namespace
} // namespace kolvanto::route
