#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "core/GpsFix.h"
#include "route/LogLines.h"
#include "route/OutputFormats.h"
#include "route/RouteRun.h"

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

// A host that shows nothing and ignores every report, as the converter does by default.
class QuietHost : public route::RouteHost {
public:
    core::BoxAnswer askAbortOrIgnore(const std::string&) override { return core::BoxAnswer::Ignore; }
    void showProgress(const std::string&, const std::vector<std::string>&) override {}
};

// The file the converter writes holds exactly what a run that keeps its listing gives (the
// window's run): the listing's lines with CR LF, or a binary format's file. Every format of the
// table, rule and all-fixes mode, both readings, on real logs: a writer that gives a line anew at
// the end of the run (an itinerary's destination) or a document's head must reach both the same way.
TEST(ConverterCorpus, EveryFormatWritesWhatTheRunGives)
{
    CliBench bench;
    const std::filesystem::path corpus(KOLVANTO_CORPUS_DIR);
    for (const char* name :
         {"nmeajl-amod3080-q1q2q6-vtg.nmea", "gpsbabel-track-zda-vtg-2004.nmea", "gpsd-haicom305n-sirf2-south.nmea"}) {
        const std::filesystem::path log = corpus / name;
        const std::string bytes = test::readBytes(log);
        const std::vector<std::string_view> lines = route::splitLines(bytes);
        for (const route::FormatRow& format : route::outputFormats()) {
            for (const bool allFixes : {false, true}) {
                for (const bool gnss : {false, true}) {
                    SCOPED_TRACE(std::string(name) + " " + std::string(format.name) + (allFixes ? " all fixes" : "") +
                                 (gnss ? " gnss" : ""));
                    core::RunOptions options;
                    options.format = format.id();
                    options.decimalChar = ',';
                    options.timeChar = ':';
                    options.gnssReading = gnss;
                    core::RuleSettings rules;
                    rules.allFixes = allFixes;
                    core::GpsFix fix;
                    QuietHost host;
                    const route::RunResult run = route::generateRoute(lines, rules, fix, options, host, name);
                    ASSERT_EQ(run.end, route::RunEnd::Finished);
                    std::string expected = run.binaryFile;
                    if (format.encoding != route::FileEncoding::Binary) {
                        for (const std::string& line : run.listing)
                            expected += line + "\r\n";
                    }

                    const auto target = bench.folder / "route";
                    const auto result = bench.callGerman(
                        {"-f", std::string(format.name), "--set", allFixes ? "Setup.AGC=1" : "Setup.AGC=0", "--set",
                         gnss ? "Pref.GNSS=1" : "Pref.GNSS=0", "-o", target.string(), log.string()});
                    ASSERT_EQ(result.status, exit_status::kOk) << result.err;
                    EXPECT_EQ(test::readBytes(target), expected);
                }
            }
        }
    }
}

} // namespace
} // namespace kolvanto::cli
