#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;
using test::exampleLog;
using test::sentence;

// A command line that cannot be used ends before any log is read: status 64, a German message
// with the usage line, nothing on standard output and no file written.
TEST(ExitStatus, UsageErrors)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const std::string out = (bench.folder / "out.rte").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--unknown", log},
        {"-x", log},
        {"-o", out, "--set", "Setup.Unknown=1", log},
        {"-o", out, "--set", "Nowhere.DiM=1", log},
        {"--set", "SetupDiM=500", log},
        {"--set", "Setup.DiM", log},
        {"-f", "shp", log},
        {"-f"},
        {},
        {"-o", out},
        {log, log},
        {"-o", out, log, log},
        {"-o", out, "-d", bench.folder.path().string(), log},
        {"--decimal-separator", ",,", log},
        {"--time-separator", "", log},
        {"--on-error", "retry", log},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& arg : args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        const auto result = bench.callGerman(args);
        EXPECT_EQ(result.status, exit_status::kUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("kolvanto-cli: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("\nAufruf: kolvanto-cli [OPTIONEN] LOGDATEI..."), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(ExitStatus, UnreadableLogOrSettingsFile)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const std::string missing = (bench.folder / "missing.nmea").string();
    const std::string folder = bench.folder.path().string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{missing}, "Datei " + missing + " kann nicht geöffnet werden\n"},
        {{folder}, "Datei " + folder + " kann nicht geöffnet werden\n"},
        {{"--ini", missing, log}, "Datei " + missing + " kann nicht geöffnet werden\n"},
        {{"--ini", folder, log}, "Datei " + folder + " kann nicht geöffnet werden\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = bench.callGerman(c.args);
        EXPECT_EQ(result.status, exit_status::kNoInput);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.message);
    }
}

// An output that cannot be created fails with 73 and leaves nothing behind, not even a temporary
// file in the target's folder.
TEST(ExitStatus, UnwritableOutput)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    std::filesystem::create_directory(bench.folder / "taken.rte");
    const std::string noFolder = (bench.folder / "no" / "such").string();
    const std::string taken = (bench.folder / "taken.rte").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-o", noFolder + "/route.rte", log}, "Datei " + noFolder + "/route.rte kann nicht erstellt werden\n"},
        {{"-d", noFolder, log}, "Datei " + noFolder + "/example.rte kann nicht erstellt werden\n"},
        // a folder is no regular file: it is not replaced, it cannot be created
        {{"-o", taken, log}, "Datei " + taken + " kann nicht erstellt werden\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = bench.callGerman(c.args);
        EXPECT_EQ(result.status, exit_status::kCantCreate);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(bench.folder.fileNames(), (std::vector<std::string>{"example.nmea", "taken.rte"}));
    }
}

// A run that cannot start (1), a malformed number (2) and an abort (3): the message names the log,
// and nothing reaches standard output or the output file, not even the lines written before.
TEST(ExitStatus, FailedRuns)
{
    const std::vector<std::string> example = exampleLog();
    const std::string gsa = sentence("GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1");
    const std::string badAltitude = sentence("GPGGA,124519,4809.0000,N,01135.0000,E,1,07,1.1,55x.8,M,46.9,M,,");
    struct Case {
        const char* name;
        std::vector<std::string> log;
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"one line",
         {example[0]},
         {},
         exit_status::kNotStarted,
         "Es müssen mindestens 2 NMEA Log Datensätze zur Auswertung vorhanden sein!"},
        {"no fix",
         {gsa, example[1], gsa},
         {},
         exit_status::kNotStarted,
         "Keinen gültigen GGA Datensatz in der Datei gefunden"},
        {"no VTG",
         {example[0], gsa},
         {},
         exit_status::kNotStarted,
         "Keinen gültigen VTG Datensatz in der Datei gefunden"},
        {"malformed altitude after the start point",
         {example[0], example[1], badAltitude, example[3]},
         {},
         exit_status::kConversion,
         "'55x' ist kein gültiger Integerwert"},
        {"abort answered",
         {gsa, example[0], example[1]},
         {"--set", "Debug.ShowError=1", "--on-error", "abort"},
         exit_status::kAborted,
         "Umwandlung abgebrochen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliBench bench;
        const std::string log = bench.log("failing.nmea", c.log);
        const std::string route = (bench.folder / "route.rte").string();
        auto args = c.args;
        args.push_back(log);
        const auto toStdout = bench.callGerman(args);
        EXPECT_EQ(toStdout.status, c.status);
        EXPECT_EQ(toStdout.out, "");
        EXPECT_NE(toStdout.err.find(log + ": " + c.message + "\n"), std::string::npos) << toStdout.err;

        args.insert(args.begin(), {"-o", route});
        EXPECT_EQ(bench.callGerman(args).status, c.status);
        EXPECT_EQ(bench.folder.fileNames(), std::vector<std::string>{"failing.nmea"});
    }
}

} // namespace
} // namespace kolvanto::cli
