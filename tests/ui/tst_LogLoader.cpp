#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "support/WindowFixture.h"
#include "ui/main/LogLoader.h"
#include "ui/widgets/MemoEdit.h"

using kolvanto::test::writeFile;
using kolvanto::ui::LoadedLog;
using kolvanto::ui::LogLoader;
using kolvanto::ui::MemoEdit;
using kolvanto::ui::MemoPosition;

// Reading and splitting a log off the window's thread, and handing the lines to the memo.
class LogLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void splitsAsTheMemoCountsLines_data();
    void splitsAsTheMemoCountsLines();
    void loaderReadsTheWholeFile();
    void loaderReportsWhatItCannotRead_data();
    void loaderReportsWhatItCannotRead();
    void cancelledLoaderEndsWithoutResult();
    void memoTakesLinesWithoutCopyingAndGivesTheOldOnesBack();
};

namespace {

// Waits (without a time limit of its own; the test's timeout ends a hang) for the loader to end.
LogLoader::Outcome waitFor(const LogLoader& loader)
{
    while (loader.outcome() == LogLoader::Outcome::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return loader.outcome();
}

QStringList asList(const std::vector<QString>& lines)
{
    return QStringList(lines.begin(), lines.end());
}

} // namespace

void LogLoaderTest::splitsAsTheMemoCountsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList{QString()};
    QTest::newRow("final break") << QByteArray("a\nb\n") << QStringList{"a", "b", ""};
    QTest::newRow("no final break") << QByteArray("a\n\nb") << QStringList{"a", "", "b"};
    QTest::newRow("code page's upper half")
        << QByteArray("\x80 H\xF6he\n\x9F")
        << QStringList{QStringLiteral("\u20AC H\u00F6he"), QStringLiteral("\u0178")};
    QTest::newRow("NUL inside a line") << QByteArray("a\0b\n", 4)
                                       << QStringList{QString::fromLatin1("a\0b", 3), QString()};
}

void LogLoaderTest::splitsAsTheMemoCountsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    std::vector<QString> split;
    const std::atomic<bool> cancelled{false};
    QVERIFY(kolvanto::ui::splitLogLines(bytes.toStdString(), split, cancelled));
    QCOMPARE(asList(split), lines);
    // The memo holds the same lines whether it takes the text or the split lines.
    MemoEdit byText;
    byText.setPlainText(lines.join(u'\n'));
    QCOMPARE(byText.lineCount(), static_cast<int>(split.size()));
}

void LogLoaderTest::loaderReadsTheWholeFile()
{
    QTemporaryDir folder;
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += "$GPGGA,line " + QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    const QString path = folder.filePath(QStringLiteral("log.nmea"));
    QVERIFY(writeFile(path, bytes));
    LogLoader loader(QFile::encodeName(path));
    QCOMPARE(waitFor(loader), LogLoader::Outcome::Loaded);
    QCOMPARE(loader.done(), loader.total());
    LoadedLog log = loader.takeResult();
    QCOMPARE(log.lines.size(), std::size_t{200001});
    QCOMPARE(log.lines.front(), QStringLiteral("$GPGGA,line 0"));
    QCOMPARE(log.lines[199999], QStringLiteral("$GPGGA,line 199999"));
    QCOMPARE(log.lines.back(), QString());
    // The bytes kept for a run have every line break made a line feed.
    QByteArray expected = bytes;
    expected.replace("\r\n", "\n").replace('\r', '\n');
    QCOMPARE(QByteArray::fromStdString(log.bytes), expected);
}

void LogLoaderTest::loaderReportsWhatItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "fehlt.nmea";
    QTest::newRow("folder") << "ordner";
    QTest::newRow("not readable") << "gesperrt.nmea";
}

void LogLoaderTest::loaderReportsWhatItCannotRead()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("ordner")));
    const QString locked = folder.filePath(QStringLiteral("gesperrt.nmea"));
    QVERIFY(writeFile(locked, "$GPGGA\r\n"));
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (name == QLatin1String("gesperrt.nmea") && QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("runs as a user who reads every file");
    LogLoader loader(QFile::encodeName(folder.filePath(name)));
    QCOMPARE(waitFor(loader), LogLoader::Outcome::Unreadable);
}

void LogLoaderTest::cancelledLoaderEndsWithoutResult()
{
    QTemporaryDir folder;
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    {
        LogLoader loader(pipe);
        QCOMPARE(loader.outcome(), LogLoader::Outcome::Running);
        loader.cancel();
        // The loader waits for a writer; a writer that closes at once lets it see the flag.
        const int writer = ::open(pipe.constData(), O_WRONLY);
        QVERIFY(writer >= 0);
        ::close(writer);
        QCOMPARE(waitFor(loader), LogLoader::Outcome::Cancelled);
        QVERIFY(loader.takeResult().lines.empty());
    }
    // A loader dropped while it runs lets its thread end in the background.
    {
        LogLoader dropped(pipe);
    }
    const int writer = ::open(pipe.constData(), O_WRONLY);
    QVERIFY(writer >= 0);
    ::close(writer);
}

// The memo takes a whole log's lines as setPlainText takes its text (caret at the start, nothing to
// undo, one textChanged), and gives back the store of the lines it held.
void LogLoaderTest::memoTakesLinesWithoutCopyingAndGivesTheOldOnesBack()
{
    MemoEdit memo;
    memo.setPlainText(QStringLiteral("alt 1\nalt 2"));
    memo.setCaret({1, 3});
    memo.insertText(QStringLiteral("x"));
    memo.setSelection({0, 1}, {1, 2});
    QVERIFY(memo.isUndoAvailable());
    std::vector<QString> lines{QStringLiteral("neu 1"), QStringLiteral("neu 2"), QString()};
    const QChar* firstData = lines.front().constData();
    QSignalSpy changed(&memo, &MemoEdit::textChanged);
    QSignalSpy selection(&memo, &MemoEdit::selectionChanged);
    const std::vector<QString> old = memo.replaceLines(std::move(lines));
    QStringList oldLines = asList(old);
    oldLines.removeAll(QString()); // the empty strings of the store's gap
    QCOMPARE(oldLines, (QStringList{"alt 1", "altx 2"}));
    QCOMPARE(memo.toPlainText(), QStringLiteral("neu 1\nneu 2\n"));
    QCOMPARE(memo.lineCount(), 3);
    // What a screen reader is told counts the new lines (the text's length with its line breaks).
    QCOMPARE(memo.characterCount(), memo.toPlainText().size());
    QCOMPARE(memo.line(0).constData(), firstData); // the very string given, not a copy
    QCOMPARE(changed.count(), 1);
    QCOMPARE(selection.count(), 1);
    QCOMPARE(memo.caret(), MemoPosition{});
    QVERIFY(!memo.hasSelection());
    QVERIFY(!memo.isUndoAvailable());

    // Editing goes on as in any text; no lines at all is one empty line.
    memo.setCaret({1, 0});
    memo.insertText(QStringLiteral("+\n"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("neu 1\n+\nneu 2\n"));
    memo.undo();
    QCOMPARE(memo.toPlainText(), QStringLiteral("neu 1\nneu 2\n"));
    memo.replaceLines({});
    QVERIFY(memo.isEmpty());
    QCOMPARE(memo.lineCount(), 1);
    QCOMPARE(memo.characterCount(), 0);
    memo.insertText(QStringLiteral("a\nb"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("a\nb"));
}

QTEST_MAIN(LogLoaderTest)
#include "tst_LogLoader.moc"
