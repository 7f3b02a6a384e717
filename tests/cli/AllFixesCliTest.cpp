#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;
using test::crlfLines;
using test::exampleLog;
using test::sentence;

const std::string kGsa = sentence("GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1");
const std::string kNoFix = sentence("GPGGA,123619,4807.0380,N,01131.0000,E,0,00,99.9,545.4,M,46.9,M,,");

// A GSA line before the first pair, a pair without a fix between the two pairs of the example,
// and a fix of quality 1 at the end that no VTG sentence follows.
std::vector<std::string> mixedLog()
{
    const std::vector<std::string> example = exampleLog();
    return {kGsa, example[0], example[1], kNoFix, example[1], example[2], example[3], example[0]};
}

// The two points of mixedLog() in MN|4.2 without info.
const std::vector<std::string> kMixedListing = {"-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
                                                "-|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"};

std::vector<std::string> allFixesArgs(const std::string& format, std::vector<std::string> more)
{
    std::vector<std::string> args{"-f", format, "--set", "Setup.AGC=1", "--set", "Pref.HKor=0"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Every pair of quality 1 is a point; the first is an ordinary point (number 1, " | Time: ", the
// all-fixes info) and the CSV distance runs from the point before.
TEST(AllFixesCli, ExampleInEveryFormat)
{
    struct Case {
        const char* format;
        std::vector<std::string> listing;
    };
    const Case cases[] = {
        {"mn42",
         {"1-T:12:35:19 N:4807.0380 O:01131.0000 K:010,2|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
          "2-T:12:40:19 N:4808.1234 O:01133.5000 K:048,9|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"}},
        {"autoroute",
         {"1 | Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667",
          "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833"}},
        {"csv",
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
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const auto result = bench.callGerman(allFixesArgs(c.format, {"--set", "Options.ShowInfo=1", log}));
        EXPECT_EQ(result.status, exit_status::kOk);
        EXPECT_EQ(result.out, crlfLines(c.listing));
        EXPECT_EQ(result.err, "");
    }
}

// The pair without a fix and the fix without a VTG sentence give no point, and nothing is reported
// while ShowError is clear.
TEST(AllFixesCli, OnlyCompletePairsOfQualityOneBecomePoints)
{
    CliBench bench;
    const auto result = bench.callGerman(allFixesArgs("mn42", {bench.log("mixed.nmea", mixedLog())}));
    EXPECT_EQ(result.status, exit_status::kOk);
    EXPECT_EQ(result.out, crlfLines(kMixedListing));
    EXPECT_EQ(result.err, "");
}

// With ShowError every report appears in the order the window shows its boxes: the reader's box,
// then the mode's box for a line outside a pair; the box for the pair without a fix names its GGA
// line; the VTG search past the end reads the empty line after the last one.
TEST(AllFixesCli, ReportsWithShowError)
{
    CliBench bench;
    const std::string log = bench.log("mixed.nmea", mixedLog());
    const auto result = bench.callGerman(allFixesArgs("mn42", {"--set", "Debug.ShowError=1", log}));
    EXPECT_EQ(result.status, exit_status::kOk);
    EXPECT_EQ(result.err, "Keinen GGA Datensatz an Position 0 erkannt\r" + kGsa + "\n" +
                              "Fehler beim Lesen des GPGGA Datensatz an Position 0 erkannt\r" + kGsa + "\n" +
                              "Sat - Fehler beim Lesen des GGA Datensatz an Position 3 erkannt\r" + kNoFix + "\n" +
                              "Prüfsummenfehler im VTG Datensatz an Position 8 erkannt\r\n");
    EXPECT_EQ(result.out, crlfLines(kMixedListing));
}

// Abort in the reader's report ends the mode before the mode's own report; nothing is written.
TEST(AllFixesCli, AbortInTheFirstReport)
{
    CliBench bench;
    const std::string log = bench.log("mixed.nmea", mixedLog());
    const auto result =
        bench.callGerman(allFixesArgs("mn42", {"--set", "Debug.ShowError=1", "--on-error", "abort", log}));
    EXPECT_EQ(result.status, exit_status::kAborted);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Keinen GGA Datensatz an Position 0 erkannt\r" + kGsa + "\n" + log + ": Umwandlung abgebrochen\n");
}

// Without any fix of quality 1 the listing stays empty (CSV: the header alone); that is no failure.
TEST(AllFixesCli, NoFixGivesAnEmptyListing)
{
    CliBench bench;
    const std::string log = bench.log("nofix.nmea", {kNoFix, exampleLog()[1], kGsa});
    const auto mn42 = bench.callGerman(allFixesArgs("mn42", {log}));
    EXPECT_EQ(mn42.status, exit_status::kOk);
    EXPECT_EQ(mn42.out, "");
    const auto csv = bench.callGerman(allFixesArgs("csv", {log}));
    EXPECT_EQ(csv.status, exit_status::kOk);
    EXPECT_EQ(csv.out.substr(0, 5), "Zeit;");
    EXPECT_EQ(csv.out.find("\r\n"), csv.out.size() - 2);
}

} // namespace
} // namespace kolvanto::cli
