#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;
using test::exampleLog;
using test::writeBytes;

const std::string kMn42Start = "-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|";
const std::string kCsvHeaderStart = "Zeit;NB NMEA org;";

// Which settings a conversion uses: Kolvanto.Ini beside the program, or the file of --ini instead,
// with --set over either and -f over [Navi] Sys. The example's second pair lies 3687 m from the
// start at 48.9 km/h, so the distance rule's settings decide whether it becomes a point.
TEST(SettingsUse, FileSetAndFormatOptions)
{
    struct Case {
        const char* name;
        const char* besideProgram; // Kolvanto.Ini beside the program; nullptr: none
        const char* named;         // the file given with --ini; nullptr: none
        std::vector<std::string> args;
        std::string firstLine;
        std::size_t lineCount;
    };
    const Case cases[] = {
        {"built-in defaults", nullptr, nullptr, {}, kMn42Start, 2},
        {"altitude corrected by the default HKor",
         nullptr,
         nullptr,
         {"-f", "autoroute"},
         "1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :497;48,11730;11,51667",
         2},
        {"Sys beside the program", "[Navi]\r\nSys=3\r\n", nullptr, {}, kCsvHeaderStart, 3},
        {"--ini instead of the file beside the program",
         "[Navi]\r\nSys=3\r\n",
         "[Navi]\r\nSys=2\r\n",
         {},
         "1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :497;48,11730;11,51667",
         2},
        {"-f over Sys", "[Navi]\r\nSys=3\r\n", nullptr, {"-f", "mn42"}, kMn42Start, 2},
        {"Sys 99 leaves MN|4.2", nullptr, nullptr, {"--set", "Navi.Sys=99"}, kMn42Start, 2},
        {"Sys 4 is GPX", nullptr, nullptr, {"--set", "Navi.Sys=4"}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 12},
        {"--set Sys", "[Navi]\r\nSys=3\r\n", nullptr, {"--set", "Navi.Sys=1"}, kMn42Start, 2},
        {"distance from the file", "[Setup]\r\nDiM=5000\r\n", nullptr, {}, kMn42Start, 1},
        {"--set over the file", "[Setup]\r\nDiM=5000\r\n", nullptr, {"--set", "Setup.DiM=500"}, kMn42Start, 2},
        {"hexadecimal value", nullptr, nullptr, {"--set", "Setup.DiM=0x1388"}, kMn42Start, 1},
        {"unreadable value gives the default",
         "[Setup]\r\nDiM=5000\r\n",
         nullptr,
         {"--set", "Setup.DiM=abc"},
         kMn42Start,
         2},
        {"distance rule off", nullptr, nullptr, {"--set", "Setup.DiC=0"}, kMn42Start, 1},
        {"all fixes from the file",
         nullptr,
         "[Setup]\r\nDiC=1\r\nAGC=1\r\n",
         {"-f", "autoroute"},
         "1 | Time: 12:35:19;Speed: 010,2; H\xF6he :497;48,11730;11,51667",
         2},
        {"names without regard to case",
         nullptr,
         nullptr,
         {"-f", "autoroute", "--set", "setup.agc=1"},
         "1 | Time: 12:35:19;Speed: 010,2; H\xF6he :497;48,11730;11,51667",
         2},
        {"time correction",
         nullptr,
         nullptr,
         {"-f", "autoroute", "--set", "Pref.TimeKor=2"},
         "1 | Start-Time: 14:35:19;Speed: 010,2; H\xF6he :497;48,11730;11,51667",
         2},
        {"info switch",
         "[Options]\r\nShowInfo=1\r\n",
         nullptr,
         {},
         "1T:123519|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliBench bench;
        const std::string log = bench.log("example.nmea", exampleLog());
        if (c.besideProgram != nullptr) {
            writeBytes(bench.folder / "Kolvanto.Ini", c.besideProgram);
        }
        auto args = c.args;
        if (c.named != nullptr) {
            writeBytes(bench.folder / "named.ini", c.named);
            args.insert(args.end(), {"--ini", (bench.folder / "named.ini").string()});
        }
        args.push_back(log);
        const auto result = bench.callGerman(args);
        EXPECT_EQ(result.status, exit_status::kOk);
        EXPECT_EQ(result.out.substr(0, result.out.find("\r\n")).substr(0, c.firstLine.size()), c.firstLine);
        EXPECT_EQ(static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n')), c.lineCount);
    }
}

// A --set value arrives as UTF-8 and is read as the file would hold it, in Windows-1252.
TEST(SettingsUse, SetValueInWindows1252)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const auto result = bench.callGerman({"-f", "csv", "--set", "Pref.CSVTrenner=§", log});
    ASSERT_EQ(result.status, exit_status::kOk);
    EXPECT_EQ(result.out.substr(0, 17), "Zeit\xA7NB NMEA org\xA7");

    const auto unwritable = bench.callGerman({"-f", "csv", "--set", "Pref.CSVTrenner=→", log});
    EXPECT_EQ(unwritable.status, exit_status::kUsage);
    EXPECT_EQ(unwritable.out, "");
}

// A file that leaves the program folder untouched: converting never writes the settings file.
TEST(SettingsUse, SettingsFileIsOnlyRead)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const std::string ini = "; mine\r\n[Navi]\r\nSys=2\r\n";
    writeBytes(bench.folder / "Kolvanto.Ini", ini);
    EXPECT_EQ(bench.callGerman({"--set", "Setup.DiM=10", log}).status, exit_status::kOk);
    EXPECT_EQ(test::readBytes(bench.folder / "Kolvanto.Ini"), ini);
    EXPECT_EQ(bench.folder.fileNames(), (std::vector<std::string>{"Kolvanto.Ini", "example.nmea"}));
}

// A value the converter cannot use is named on standard error, with the value it uses instead; the
// run goes on with that value. With -f, the format number is not used, so not named either.
TEST(SettingsUse, UnusableValuesAreNamedWithTheirFallback)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string hint = "Hinweis: der Einstellungswert ";
    const Case cases[] = {
        {{"--set", "Navi.Sys=99"}, hint + "[Navi] Sys=99 ist nicht verwendbar; es gilt 1\n"},
        {{"--set", "Navi.Sys=99", "-f", "csv"}, ""},
        {{"--set", "Setup.DiM=abc"}, hint + "[Setup] DiM=abc ist nicht verwendbar; es gilt 1000\n"},
        {{"--set", "Setup.DiM=123456"}, hint + "[Setup] DiM=123456 ist nicht verwendbar; es gilt 99000\n"},
        {{"--set", "Pref.StopSpeed=schnell", "--set", "Pref.GNSS=ja"},
         hint + "[Pref] StopSpeed=schnell ist nicht verwendbar; es gilt 1\n" + hint +
             "[Pref] GNSS=ja ist nicht verwendbar; es gilt 0\n"},
        {{"--set", "Setup.DiM=500", "--set", "Navi.Sys=1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        CliBench bench;
        auto args = c.args;
        args.push_back(bench.log("example.nmea", exampleLog()));
        const auto result = bench.callGerman(args);
        EXPECT_EQ(result.status, exit_status::kOk);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(result.out.empty());
    }
}

} // namespace
} // namespace kolvanto::cli
