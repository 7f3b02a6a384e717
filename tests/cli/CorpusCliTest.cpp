#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;

std::vector<std::filesystem::path> corpusLogs()
{
    std::vector<std::filesystem::path> logs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(KOLVANTO_CORPUS_DIR, error)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") {
            logs.push_back(entry.path());
        }
    }
    return logs;
}

// Real receiver logs, whatever they hold, convert in every format and mode: the run either
// finishes or cannot start (no usable first pair); it never ends in a conversion error, and the
// listing never holds a line break of its own.
TEST(ConverterCorpus, EveryRealLogConverts)
{
    const std::vector<std::filesystem::path> logs = corpusLogs();
    ASSERT_FALSE(logs.empty()) << "no real logs in " << KOLVANTO_CORPUS_DIR;
    const std::vector<std::vector<std::string>> modes = {
        {},
        {"--set", "Setup.SecC=1", "--set", "Setup.Sek=5", "--set", "Setup.MinDist=0", "--set", "Options.ShowInfo=1"},
        {"--set", "Setup.AGC=1", "--set", "Options.ShowInfo=1"},
        {"--gnss", "--set", "Setup.SecC=1", "--set", "Setup.Sek=5", "--set", "Options.ShowInfo=1"},
        {"--gnss", "--set", "Setup.AGC=1"},
    };
    CliBench bench;
    for (const auto& log : logs) {
        for (const char* format : {"mn42", "autoroute", "csv"}) {
            for (const auto& mode : modes) {
                std::vector<std::string> args{"-f", format};
                args.insert(args.end(), mode.begin(), mode.end());
                args.push_back(log.string());
                SCOPED_TRACE(log.filename().string() + " " + format + " " + std::to_string(mode.size()));
                const auto result = bench.callGerman(args);
                EXPECT_TRUE(result.status == exit_status::kOk || result.status == exit_status::kNotStarted)
                    << result.status << ": " << result.err;
                const std::size_t lineBreaks =
                    static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n'));
                EXPECT_EQ(lineBreaks, static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\r')));
            }
        }
    }
}

} // namespace
} // namespace kolvanto::cli
