// How long the window's thread is held up while the window loads a long log: a timer on that
// thread ticks every 2 ms during the load, and the longest time between two ticks (counted from
// the moment the load is asked for to the moment it has returned) is the longest block. Input,
// repainting and "Abbrechen" wait at most that long.
//
//     load_block LOG [ROUNDS]
//
// Prints per round "round N: longest block X ms, load Y s, Z ticks", then the largest block over
// all rounds. From the second round on the window replaces a loaded log, which it lets go of in
// the background.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/dialogs/DialogSeam.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"

namespace {

class QuietDialogs : public kolvanto::ui::DialogSeam {
public:
    std::optional<kolvanto::ui::BoxButton> message(const kolvanto::ui::BoxRequest& request) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return request.escape;
    }
    std::optional<QString> openFileName(const kolvanto::ui::FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const kolvanto::ui::FileRequest&) override { return std::nullopt; }
    bool printSetup(QPrinter&) override { return false; }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "load_block LOG [ROUNDS]\n");
        return 2;
    }
    const QByteArray log(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

    QTemporaryDir programDir;
    QFile manual(programDir.filePath(QStringLiteral("KVHelp.rtf")));
    if (manual.open(QIODevice::WriteOnly))
        manual.write("{\\rtf1 Kolvanto}");
    manual.close();
    kolvanto::ui::MainWindow form(programDir.path(), std::make_unique<QuietDialogs>());
    form.show();
    QCoreApplication::processEvents();
    auto* memo = form.findChild<kolvanto::ui::MemoEdit*>(QStringLiteral("NMEADaten"));

    double worst = 0;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        int ticks = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            ++ticks;
        });
        ticker.start();
        clock.start();
        const bool loaded = form.loadLocalFile(log);
        const qint64 end = clock.nsecsElapsed();
        longest = std::max(longest, end - last);
        ticker.stop();
        if (!loaded) {
            std::fprintf(stderr, "the log did not load\n");
            return 1;
        }
        const double blockMs = static_cast<double>(longest) / 1e6;
        worst = std::max(worst, blockMs);
        std::printf("round %d: longest block %.1f ms, load %.2f s, %d ticks, %d lines\n", round, blockMs,
                    static_cast<double>(end) / 1e9, ticks, kolvanto::ui::memoLineCount(*memo));
        std::fflush(stdout);
        // The window shows the log as a user would see it.
        QCoreApplication::processEvents();
    }
    std::printf("longest-block      %.1f ms (goal under 100 ms)\n", worst);
    form.hide(); // no settings are written for a window that is only measured
    return worst < 100 ? 0 : 1;
}
