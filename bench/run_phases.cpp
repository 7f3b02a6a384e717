// Where the converter's time goes, phase by phase, on the benchmark's day-long log: reading the
// file, splitting it into lines, and the generation run in each format, in the classic and in the
// GNSS reading. bench/run prints it after the end-to-end measurement.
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

void readLog(benchmark::State& state)
{
    for (auto _ : state) {
        const cli::LogFile file(g_logPath);
        benchmark::DoNotOptimize(file.text().data());
    }
}

void splitLog(benchmark::State& state)
{
    const cli::LogFile file(g_logPath);
    for (auto _ : state) {
        benchmark::DoNotOptimize(route::splitLines(file.text()).size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.text().size()));
}

void generate(benchmark::State& state)
{
    const cli::LogFile file(g_logPath);
    const std::vector<std::string_view> lines = route::splitLines(file.text());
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

BENCHMARK(readLog)->Unit(benchmark::kMillisecond);
BENCHMARK(splitLog)->Unit(benchmark::kMillisecond);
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
