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
using test::writeBytes;

// A proprietary sentence with an umlaut in Windows-1252 and no valid checksum.
const std::string kForeign = "$PKLV,Gr\xFC\xDF"
                             "e*00";

std::vector<std::string> foreignThenExample()
{
    std::vector<std::string> log = exampleLog();
    log.insert(log.begin(), kForeign);
    return log;
}

// Each report is the box's text in UTF-8, its carriage return kept, and a line feed; with Ignore
// the run goes on and the listing is written as without ShowError. The run reports the foreign
// line twice (reader, then its first-fix search) and the start pair's VTG line once more when the
// scan steps back onto it.
TEST(Reports, IgnoredReportsOnStandardError)
{
    const std::string expected =
        "Pr\xC3\xBC"
        "fsummenfehler im GGA Datensatz an Position 0 erkannt\r$PKLV,Gr\xC3\xBC\xC3\x9F"
        "e*00\n"
        "Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position 0 erkannt\r$PKLV,Gr\xC3\xBC\xC3\x9F"
        "e*00\n"
        "Keinen GGA Datensatz an Position 2 erkannt\r" +
        exampleLog()[1] + "\n";
    CliBench bench;
    const std::string log = bench.log("foreign.nmea", foreignThenExample());
    writeBytes(bench.folder / "debug.ini", "[Debug]\r\nShowError=1\r\n");
    const std::vector<std::vector<std::string>> switches = {
        {"--set", "Debug.ShowError=1"},
        {"--set", "Debug.ShowError=1", "--on-error", "ignore"},
        {"--ini", (bench.folder / "debug.ini").string()},
    };
    const auto quiet = bench.callGerman({log});
    ASSERT_EQ(quiet.status, exit_status::kOk);
    EXPECT_EQ(quiet.err, "");
    for (auto args : switches) {
        SCOPED_TRACE(args[1]);
        args.push_back(log);
        const auto result = bench.callGerman(args);
        EXPECT_EQ(result.status, exit_status::kOk);
        EXPECT_EQ(result.err, expected);
        EXPECT_EQ(result.out, quiet.out);
    }
}

// Abort answers the first report: the log's conversion ends there (status 3) and writes nothing.
// Without ShowError there is nothing to answer and --on-error abort changes nothing.
TEST(Reports, AbortEndsTheConversion)
{
    CliBench bench;
    const std::string log = bench.log("foreign.nmea", foreignThenExample());
    const auto aborted = bench.callGerman({"--set", "Debug.ShowError=1", "--on-error", "abort", log});
    EXPECT_EQ(aborted.status, exit_status::kAborted);
    EXPECT_EQ(aborted.out, "");
    EXPECT_EQ(aborted.err, "Pr\xC3\xBC"
                           "fsummenfehler im GGA Datensatz an Position 0 erkannt\r$PKLV,Gr\xC3\xBC\xC3\x9F"
                           "e*00\n" +
                               log + ": Umwandlung abgebrochen\n");

    const auto quiet = bench.callGerman({"--on-error", "abort", log});
    EXPECT_EQ(quiet.status, exit_status::kOk);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, crlfLines({"-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
                                    "-|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"}));
}

} // namespace
} // namespace kolvanto::cli
