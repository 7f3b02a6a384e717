// Where the converter's time goes, phase by phase, on the benchmark's day-long log: reading the
// file line by line, and the generation run over lines in memory in each format, in the classic
// and in the GNSS reading. bench/run prints it after the end-to-end measurement.
//
//     run_phases LOGFILE [Google Benchmark options]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/LogFile.h"
#include "core/GpsFix.h"
#include "core/LocaleChars.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"

namespace kolvanto {
namespace {

std::string g_logPath;

class SilentHost : public route::RouteHost {
public:
    core::BoxAnswer askAbortOrIgnore(const std::string& /*text*/) override { return core::BoxAnswer::Ignore; }
    void showProgress(const std::string& /*caption*/, const std::vector<std::string>& /*listing*/) override {}
};

// Every line of the log as the converter's run reads it, block by block.
void readLines(benchmark::State& state)
{
    for (auto _ : state) {
        cli::LogFile file(g_logPath);
        std::size_t bytes = 0;
        for (int index = 0; file.hasLine(index); ++index)
            bytes += file.line(index).size();
        benchmark::DoNotOptimize(bytes);
    }
}

std::string wholeLog()
{
    cli::LogFile file(g_logPath);
    std::string text;
    for (int index = 0; file.hasLine(index); ++index) {
        text += file.line(index);
        text += "\r\n";
    }
    return text;
}

void generate(benchmark::State& state)
{
    const std::string text = wholeLog();
    const std::vector<std::string_view> lines = route::splitLines(text);
    core::RunOptions defaults;
    core::setLocaleChars(defaults, ',', ':');
    defaults.format = static_cast<core::OutputFormat>(state.range(0));
    defaults.gnssReading = state.range(2) != 0;
    core::RuleSettings rules;
    rules.allFixes = state.range(1) != 0;
    for (auto _ : state) {
        core::GpsFix fix;
        SilentHost host;
        benchmark::DoNotOptimize(route::generateRoute(lines, rules, fix, defaults, host).listing.size());
    }
}

BENCHMARK(readLines)->Unit(benchmark::kMillisecond);
// Format 1 MN|4.2, 2 AutoRoute, 3 CSV; then the rules (0) or every fix (1); then the classic (0)
// or the GNSS reading (1), which on this log of $GP sentences must cost no measurable time.
BENCHMARK(generate)
    ->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}})
    ->ArgNames({"format", "allFixes", "gnss"})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kolvanto

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: run_phases LOGDATEI [Benchmark-Optionen]\n");
        return 64;
    }
    kolvanto::g_logPath = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
