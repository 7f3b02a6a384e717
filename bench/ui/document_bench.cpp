// What a long log costs as a plain-text memo's document, built in the ways open to the window:
//
//     document_bench LOG VARIANT [ROUNDS]
//
//   set-plain-text  QPlainTextEdit::setPlainText with the whole text
//   steps           the window's way: setPlainText with the first 256 KiB, then insertText at the end
//   bare-document   a QTextDocument without layout or memo (the cost of the blocks alone)
//   worker          the document built on a second thread, then a QPlainTextDocumentLayout and
//                   QPlainTextEdit::setDocument on the window's thread
//   memo-edit       the window's memo (ui::MemoEdit): the log's bytes decoded from Windows-1252 and
//                   appended in steps of 256 KiB, as the window loads a log
//
// Prints the minimum over the rounds of the process's CPU time (all threads), the window thread's
// CPU time and the wall time, then the peak memory, which the first round reaches. One
// variant per process, so that the peaks can be compared.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"

namespace {

double seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void insertInSteps(QPlainTextEdit& memo, const QString& text)
{
    constexpr qsizetype kStep = 256 * 1024;
    qsizetype from = std::min(text.size(), text.indexOf(QLatin1Char('\n'), kStep) + 1);
    if (from <= 0)
        from = text.size();
    memo.setPlainText(text.first(from));
    memo.document()->setUndoRedoEnabled(false);
    QTextCursor end(memo.document());
    end.movePosition(QTextCursor::End);
    while (from < text.size()) {
        qsizetype to = text.indexOf(QLatin1Char('\n'), from + kStep) + 1;
        if (to <= 0)
            to = text.size();
        end.insertText(text.sliced(from, to - from));
        from = to;
    }
    memo.document()->setUndoRedoEnabled(true);
}

void buildOnWorker(QPlainTextEdit& memo, const QString& text)
{
    auto* document = new QTextDocument;
    document->setUndoRedoEnabled(false);
    QThread* worker = QThread::create([&] {
        document->setPlainText(text);
        document->moveToThread(QCoreApplication::instance()->thread());
    });
    document->moveToThread(worker);
    worker->start();
    worker->wait();
    delete worker;
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setUndoRedoEnabled(true);
    document->setParent(&memo);
    QTextDocument* previous = memo.document();
    const bool ownPrevious = previous->parent() == &memo;
    memo.setDocument(document);
    if (ownPrevious)
        delete previous;
}

// The window's way with its own memo: every line break a line feed in the bytes, then each step
// of about 256 KiB (ending at a line feed) decoded and appended.
void appendInSteps(kolvanto::ui::MemoEdit& memo, const std::string& bytes)
{
    constexpr std::size_t kStep = 256 * 1024;
    memo.clear();
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t to = bytes.find('\n', std::min(bytes.size(), from + kStep));
        to = to == std::string::npos ? bytes.size() : to + 1;
        memo.appendText(kolvanto::ui::fromCp1252(std::string_view(bytes).substr(from, to - from)));
        from = to;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "document_bench LOG VARIANT [ROUNDS]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray variant = argv[2];
    QByteArray bytes = file.readAll();
    // The memo's variant decodes the bytes as it goes; the others start from the whole text.
    std::string logBytes;
    if (variant == "memo-edit") {
        logBytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        kolvanto::ui::toLineFeeds(logBytes);
        bytes = QByteArray();
    }
    bytes.replace("\r\n", "\n");
    const QString text = QString::fromLatin1(bytes);
    bytes = QByteArray();
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    kolvanto::ui::MemoEdit memoEdit;
    if (variant == "memo-edit")
        memoEdit.show();
    else
        memo.show();
    QCoreApplication::processEvents();
    const long peakBefore = peakKib();
    double cpu = 1e9;
    double thread = 1e9;
    double wall = 1e9;
    for (int round = 0; round < rounds; ++round) {
        memo.clear();
        QElapsedTimer timer;
        const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = seconds(CLOCK_THREAD_CPUTIME_ID);
        timer.start();
        if (variant == "set-plain-text") {
            memo.setPlainText(text);
        } else if (variant == "steps") {
            insertInSteps(memo, text);
        } else if (variant == "bare-document") {
            auto document = std::make_unique<QTextDocument>();
            document->setUndoRedoEnabled(false);
            document->setPlainText(text);
        } else if (variant == "worker") {
            buildOnWorker(memo, text);
        } else if (variant == "memo-edit") {
            appendInSteps(memoEdit, logBytes);
        } else {
            std::fprintf(stderr, "unknown variant %s\n", variant.constData());
            return 2;
        }
        QCoreApplication::processEvents();
        cpu = std::min(cpu, seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
        thread = std::min(thread, seconds(CLOCK_THREAD_CPUTIME_ID) - threadStart);
        wall = std::min(wall, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    std::printf("%-15s cpu %.3f s  window thread %.3f s  wall %.3f s  peak +%ld MiB\n", variant.constData(), cpu,
                thread, wall, (peakKib() - peakBefore) / 1024);
    return 0;
}
