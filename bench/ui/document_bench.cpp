// What a long log costs as a plain-text memo, built in the ways open to the window:
//
//     document_bench LOG VARIANT [ROUNDS]
//
//   memo-edit       the window's memo (MemoEdit::setPlainText) with the whole text
//   memo-edit-steps the window's way: MemoEdit::setPlainText with the first 256 KiB, then appendText
//   set-plain-text  QPlainTextEdit::setPlainText with the whole text
//   steps           QPlainTextEdit: setPlainText with the first 256 KiB, then insertText at the end
//   bare-document   a QTextDocument without layout or memo (the cost of the blocks alone)
//   worker          the document built on a second thread, then a QPlainTextDocumentLayout and
//                   QPlainTextEdit::setDocument on the window's thread
//
// The text is decoded before the rounds, so that only the memo's part is measured.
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

constexpr qsizetype kStep = 256 * 1024;

// Where the step starting at from ends: after the first line feed at or past the step's size.
qsizetype stepEnd(const QString& text, qsizetype from)
{
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), from + kStep);
    return lineFeed < 0 ? text.size() : lineFeed + 1;
}

void appendInSteps(kolvanto::ui::MemoEdit& memo, const QString& text)
{
    qsizetype from = stepEnd(text, 0);
    memo.setPlainText(text.first(from));
    while (from < text.size()) {
        const qsizetype to = stepEnd(text, from);
        memo.appendText(text.sliced(from, to - from));
        from = to;
    }
}

void insertInSteps(QPlainTextEdit& memo, const QString& text)
{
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
    QByteArray bytes = file.readAll();
    bytes.replace("\r\n", "\n");
    const QString text = QString::fromLatin1(bytes);
    bytes = QByteArray();
    const QByteArray variant = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    kolvanto::ui::MemoEdit lineMemo;
    if (variant.startsWith("memo-edit"))
        lineMemo.show();
    else
        memo.show();
    QCoreApplication::processEvents();
    const long peakBefore = peakKib();
    double cpu = 1e9;
    double thread = 1e9;
    double wall = 1e9;
    for (int round = 0; round < rounds; ++round) {
        memo.clear();
        lineMemo.clear();
        QElapsedTimer timer;
        const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = seconds(CLOCK_THREAD_CPUTIME_ID);
        timer.start();
        if (variant == "memo-edit") {
            lineMemo.setPlainText(text);
        } else if (variant == "memo-edit-steps") {
            appendInSteps(lineMemo, text);
        } else if (variant == "set-plain-text") {
            memo.setPlainText(text);
        } else if (variant == "steps") {
            insertInSteps(memo, text);
        } else if (variant == "bare-document") {
            auto document = std::make_unique<QTextDocument>();
            document->setUndoRedoEnabled(false);
            document->setPlainText(text);
        } else if (variant == "worker") {
            buildOnWorker(memo, text);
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
