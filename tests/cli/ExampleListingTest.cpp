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

const std::string kCsvHeader = "Zeit;NB NMEA org;\xD6L NMEA org;NB Dez.Grad;\xD6L Dez.Grad;NB Gr.Min.Sek;"
                               "\xD6L Gr.Min.Sek;Speed;H\xF6he;Kurs;Distanz;Sat Ok;Sat Anzahl;HDOP";
const std::string kCsvStart = "12:35:19;4807,0380;01131,0000;48,11730;11,51667;48\xB0"
                              "07\xB4"
                              "2,28\";011\xB0"
                              "31\xB4"
                              "0,00\";010,2;545;054,7;0;1;08;0,9";
const std::string kCsvSecond = "12:40:19;4808,1234;01133,5000;48,13539;11,55833;48\xB0"
                               "08\xB4"
                               "7,40\";011\xB0"
                               "33\xB4"
                               "30,00\";048,9;552;091,3;3687;1;07;1,1";
const std::string kAutoStart = "1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667";
const std::string kAutoSecond = "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833";

// The documented example: German separators, no altitude or time correction. The second pair lies
// 3687 m from the start and becomes a point of the distance rule; the output is the listing's
// bytes in Windows-1252 with CR LF after every line.
TEST(ExampleListing, EveryFormatWithAndWithoutInfo)
{
    struct Case {
        const char* format;
        const char* showInfo;
        std::vector<std::string> listing;
    };
    const Case cases[] = {
        {"mn42",
         "1",
         {"1T:123519|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
          "2-T:124019 D:3687 M3687K:048,9|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"}},
        {"mn42", "0", {"-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|", "-|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"}},
        {"autoroute", "1", {kAutoStart, kAutoSecond}},
        {"autoroute", "0", {kAutoStart, kAutoSecond}},
        {"csv", "1", {kCsvHeader, kCsvStart, kCsvSecond}},
        {"csv", "0", {kCsvHeader, kCsvStart, kCsvSecond}},
    };
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " ShowInfo=" + c.showInfo);
        const auto result = bench.callGerman(
            {"-f", c.format, "--set", "Pref.HKor=0", "--set", std::string("Options.ShowInfo=") + c.showInfo, log});
        EXPECT_EQ(result.status, exit_status::kOk);
        EXPECT_EQ(result.out, crlfLines(c.listing));
        EXPECT_EQ(result.err, "");
    }
}

// The separators given on the command line reach every place the listing shows them; the
// coordinates of MN|4.2 keep their '.', those of AutoRoute their ','.
TEST(ExampleListing, SeparatorsFromTheCommandLine)
{
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"-f", "autoroute", "--decimal-separator", ".", "--time-separator", "."},
         "1 | Start-Time: 12.35.19;Speed: 010.2; H\xF6he :545;48,11730;11,51667"},
        {{"-f", "csv", "--set", "Pref.CSVTrenner=,", "--decimal-separator", ".", "--time-separator", ":"},
         "12:35:19,4807.0380,01131.0000,48.11730,11.51667,48\xB0"
         "07\xB4"
         "2.28\",011\xB0"
         "31\xB4"
         "0.00\",010.2,545,054.7,0,1,08,0.9"},
        {{"-f", "mn42", "--decimal-separator", ",", "--time-separator", "-"},
         "-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|"},
    };
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--set", "Pref.HKor=0", log});
        const auto result = bench.call(args);
        SCOPED_TRACE(result.out);
        EXPECT_EQ(result.status, exit_status::kOk);
        const std::size_t header = c.args[1] == "csv" ? result.out.find("\r\n") + 2 : 0;
        EXPECT_EQ(result.out.substr(header, result.out.find("\r\n", header) - header), c.firstLine);
    }
}

} // namespace
} // namespace kolvanto::cli
