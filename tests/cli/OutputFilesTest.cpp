#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;
using test::exampleLog;
using test::readBytes;
using test::writeBytes;

// -o writes exactly the bytes that standard output would get and replaces an earlier file whole;
// a failing log leaves the earlier file as it was. No temporary file stays behind either way.
TEST(OutputFiles, OutputFileReplacedWholeOrNotAtAll)
{
    CliBench bench;
    const std::string good = bench.log("good.nmea", exampleLog());
    const std::string bad = bench.log("bad.nmea", {exampleLog()[0]});
    const auto route = bench.folder / "route.rte";
    const std::string expected = bench.callGerman({good}).out;
    ASSERT_FALSE(expected.empty());

    writeBytes(route, "earlier route, longer than the new one so that a partial write would show\r\n" + expected);
    const auto written = bench.callGerman({"-o", route.string(), good});
    EXPECT_EQ(written.status, exit_status::kOk);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(readBytes(route), expected);

    writeBytes(route, "earlier route\r\n");
    EXPECT_EQ(bench.callGerman({"-o", route.string(), bad}).status, exit_status::kNotStarted);
    EXPECT_EQ(readBytes(route), "earlier route\r\n");
    EXPECT_EQ(bench.folder.fileNames(), (std::vector<std::string>{"bad.nmea", "good.nmea", "route.rte"}));
}

// With -d every log is converted on its own into a file named after it; a failing log gets no
// file and is named in its message, the others are still written, and the status is that of the
// first failure.
TEST(OutputFiles, SeveralLogsIntoAFolder)
{
    CliBench bench;
    const std::vector<std::string> example = exampleLog();
    const std::string tour = bench.log("tour1.txt", example);
    const std::string tooShort = bench.log("short.nmea", {example[0]});
    const std::string bare = bench.log("bare", example);
    const std::string dotted = bench.log("day.2.log", example);
    const std::string damaged = bench.log("damaged.nmea", {example[0], example[1], example[2] + "x"});
    const std::string missing = (bench.folder / "missing.txt").string();
    std::filesystem::create_directory(bench.folder / "out");
    const std::string out = (bench.folder / "out").string();

    const auto result = bench.callGerman({"-f", "csv", "-d", out, tour, tooShort, missing, bare, dotted});
    EXPECT_EQ(result.status, exit_status::kNotStarted);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(tooShort + ": Es müssen mindestens"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Datei " + missing + " kann nicht geöffnet werden"), std::string::npos);
    const std::string expected = bench.callGerman({"-f", "csv", tour}).out;
    for (const char* name : {"tour1.csv", "bare.csv", "day.2.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readBytes(bench.folder / "out" / name), expected);
    }
    EXPECT_EQ(test::fileNames(bench.folder / "out"), (std::vector<std::string>{"bare.csv", "day.2.csv", "tour1.csv"}));

    const auto mn42 = bench.callGerman({"-d", out, missing, damaged, tour});
    EXPECT_EQ(mn42.status, exit_status::kNoInput);
    EXPECT_TRUE(std::filesystem::exists(bench.folder / "out" / "tour1.rte"));
    EXPECT_TRUE(std::filesystem::exists(bench.folder / "out" / "damaged.rte"));
}

} // namespace
} // namespace kolvanto::cli
