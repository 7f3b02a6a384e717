// The window with a long log, offscreen: loading, a run with the default rules, a run in
// all-fixes mode and saving, each timed once per round, with the process's peak memory.
//
//     window_bench LOG [ROUNDS] [--load-only]
//
// Prints one line per step: "name min-wall min-cpu" in seconds over the rounds (CPU time is the
// process's user and system time during the step; on a machine shared with other work it is
// the steadier figure), then the peak memory after the first load and at the end.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/LocaleChars.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/FileActions.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RouteRunner.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"

namespace {

// Answers the save dialog with a fixed path and counts boxes, which a clean day log never shows.
class BenchDialogs : public kolvanto::ui::DialogSeam {
public:
    QString savePath;
    int boxes = 0;

    std::optional<kolvanto::ui::BoxButton> message(const kolvanto::ui::BoxRequest& request) override
    {
        ++boxes;
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return request.escape;
    }
    std::optional<QString> openFileName(const kolvanto::ui::FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const kolvanto::ui::FileRequest&) override { return savePath; }
    bool printSetup(QPrinter&) override { return false; }
};

struct Timing {
    double wall = 0;
    double cpu = 0;
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

Timing measure(const std::function<void()>& step)
{
    QElapsedTimer timer;
    const double cpuStart = processCpuSeconds();
    timer.start();
    step();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9, processCpuSeconds() - cpuStart};
}

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "window_bench LOG [ROUNDS] [--load-only]\n");
        return 2;
    }
    const QString log = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool loadOnly = argc > 3 && std::strcmp(argv[3], "--load-only") == 0;

    QTemporaryDir programDir;
    auto seam = std::make_unique<BenchDialogs>();
    BenchDialogs* dialogs = seam.get();
    dialogs->savePath = programDir.filePath(QStringLiteral("route.rte"));
    // A manual beside the program, as in every real program folder, so that no box asks for it.
    QFile manual(programDir.filePath(QStringLiteral("KVHelp.rtf")));
    if (manual.open(QIODevice::WriteOnly))
        manual.write("{\\rtf1 Kolvanto}");
    manual.close();
    kolvanto::ui::MainWindow form(programDir.path(), std::move(seam));
    kolvanto::core::setLocaleChars(form.runOptions(), ',', ':');
    form.show();
    QCoreApplication::processEvents();
    auto* allFixes = form.findChild<QCheckBox*>(QStringLiteral("AllGGACheck"));
    // Checking the all-fixes box unchecks the rule boxes; these are the default ones.
    const QList<QCheckBox*> defaultRules{form.findChild<QCheckBox*>(QStringLiteral("MeterCheck")),
                                         form.findChild<QCheckBox*>(QStringLiteral("GradCheck")),
                                         form.findChild<QCheckBox*>(QStringLiteral("PauseCheck"))};
    auto* listing = form.findChild<kolvanto::ui::MemoEdit*>(QStringLiteral("Navi"));

    std::map<std::string, std::vector<Timing>> times;
    long loadPeak = 0;
    int defaultLines = 0;
    int allFixesLines = 0;
    for (int round = 0; round < rounds; ++round) {
        times["load"].push_back(measure([&] {
            form.loadLogFile(log);
            QCoreApplication::processEvents(); // the window shows the log
        }));
        if (round == 0)
            loadPeak = peakKib();
        if (loadOnly)
            continue;
        for (QCheckBox* rule : defaultRules)
            rule->setChecked(true);
        times["run-default-rules"].push_back(measure([&] { form.routeRunner().generateRoute(); }));
        defaultLines = kolvanto::ui::memoLineCount(*listing);
        allFixes->setChecked(true);
        times["run-all-fixes"].push_back(measure([&] { form.routeRunner().generateRoute(); }));
        allFixesLines = kolvanto::ui::memoLineCount(*listing);
        times["save-all-fixes"].push_back(measure([&] { form.files().saveRoute(); }));
        allFixes->setChecked(false);
        QCoreApplication::processEvents();
    }
    for (const auto& [name, values] : times) {
        double wall = values.front().wall;
        double cpu = values.front().cpu;
        for (const Timing& t : values) {
            wall = std::min(wall, t.wall);
            cpu = std::min(cpu, t.cpu);
        }
        std::printf("%-18s wall %.3f s  cpu %.3f s\n", name.c_str(), wall, cpu);
    }
    if (!loadOnly)
        std::printf("route-points       %d (default rules), %d (all fixes)\n", defaultLines, allFixesLines);
    std::printf("peak-after-load    %ld KiB\n", loadPeak);
    std::printf("peak               %ld KiB\n", peakKib());
    std::printf("boxes              %d\n", dialogs->boxes);
    form.hide(); // no settings are written for a window that is only measured
    return 0;
}
