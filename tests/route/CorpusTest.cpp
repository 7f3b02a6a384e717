#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "core/ConversionError.h"

namespace kolvanto::route {
namespace {

namespace fs = std::filesystem;
using test::RouteBench;

std::vector<fs::path> corpusLogs()
{
    std::vector<fs::path> logs;
    const fs::path dir = KOLVANTO_CORPUS_DIR;
    std::error_code error;
    if (!fs::is_directory(dir, error))
        return logs;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".nmea")
            logs.push_back(entry.path());
    std::sort(logs.begin(), logs.end());
    return logs;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// How one run ended, for comparing runs with and without error reports.
struct Outcome {
    std::string end;
    std::vector<std::string> listing;
    std::string caption;

    bool operator==(const Outcome&) const = default;
};

Outcome runOnce(const std::string& text, core::OutputFormat format, bool allFixes, bool gnss, bool showError,
                std::size_t& questions)
{
    RouteBench bench; // a fresh fix, as the first run after the program starts
    bench.options.format = format;
    bench.options.gnssReading = gnss;
    bench.options.showInfo = true;
    bench.options.showErrors = showError;
    bench.rules.timeRule = true;
    bench.rules.allFixes = allFixes;
    Outcome outcome;
    const route::RunEnd end = bench.run(text);
    outcome.end = end == route::RunEnd::Failed ? bench.message : std::to_string(static_cast<int>(end));
    outcome.listing = bench.listing;
    outcome.caption = bench.caption();
    questions = bench.host.questions.size();
    return outcome;
}

// Every real log in every format, by the rules and in the all-fixes mode, in both readings, with
// error reports off and on (answered with Ignore): no crash, no conversion error, no box without
// error reports, and the same listing either way (lines passed over unread are lines the readers
// would refuse).
TEST(Corpus, RealLogsConvertInEveryFormat)
{
    const std::vector<fs::path> logs = corpusLogs();
    ASSERT_FALSE(logs.empty()) << "no real logs in " << KOLVANTO_CORPUS_DIR;
    for (const fs::path& log : logs) {
        const std::string text = readBytes(log);
        for (const core::OutputFormat format :
             {core::OutputFormat::MN42, core::OutputFormat::AutoRoute, core::OutputFormat::CSV}) {
            for (const bool allFixes : {false, true}) {
                for (const bool gnss : {false, true}) {
                    SCOPED_TRACE(log.filename().string() + " format " + std::to_string(static_cast<int>(format)) +
                                 (allFixes ? " all fixes" : " rules") + (gnss ? " gnss" : " classic"));
                    std::size_t quietQuestions = 0;
                    std::size_t loudQuestions = 0;
                    const Outcome quiet = runOnce(text, format, allFixes, gnss, false, quietQuestions);
                    const Outcome loud = runOnce(text, format, allFixes, gnss, true, loudQuestions);
                    EXPECT_EQ(quietQuestions, 0u);
                    EXPECT_TRUE(quiet.end == "0" || quiet.end == "2") << quiet.end;
                    EXPECT_EQ(loud, quiet);
                }
            }
        }
    }
}

// With the GNSS reading at least 45 of the 55 real logs give a route; the others have no fix at
// all, no checksums, or only a simulator's fixes.
TEST(Corpus, MostRealLogsGiveARouteWithTheGnssReading)
{
    const std::vector<fs::path> logs = corpusLogs();
    ASSERT_FALSE(logs.empty()) << "no real logs in " << KOLVANTO_CORPUS_DIR;
    std::size_t classicRoutes = 0;
    std::size_t gnssRoutes = 0;
    for (const fs::path& log : logs) {
        const std::string text = readBytes(log);
        std::size_t questions = 0;
        const bool classic = runOnce(text, core::OutputFormat::MN42, false, false, false, questions).end == "0";
        const bool gnss = runOnce(text, core::OutputFormat::MN42, false, true, false, questions).end == "0";
        EXPECT_TRUE(gnss || !classic) << log.filename() << " gives a route only in the classic reading";
        classicRoutes += classic ? 1 : 0;
        gnssRoutes += gnss ? 1 : 0;
    }
    EXPECT_EQ(classicRoutes, 14u);
    EXPECT_GE(gnssRoutes, 45u);
}

} // namespace
} // namespace kolvanto::route
