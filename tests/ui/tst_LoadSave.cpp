#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/NmeaLines.h"
#include "support/WindowFixture.h"
#include "ui/main/RunProgress.h"

using kolvanto::test::endOf;
using kolvanto::test::joinedLines;
using kolvanto::test::readFile;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::test::writeFile;
using kolvanto::ui::BoxButton;
using kolvanto::ui::FileRequest;
using kolvanto::ui::MemoEdit;
using kolvanto::ui::MemoPosition;

// Loading a log into the window and saving the listing: dialogs, names, captions and bytes.
class LoadSaveTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadShowsLogWithCaptionAndStatus();
    void lineBreaksOfAnyKindCountAlike_data();
    void lineBreaksOfAnyKindCountAlike();
    void cancelledLoadChangesNothing();
    void openDialogKeepsTheFilterChosenLast();
    void unreadableLogShowsErrorAndKeepsTheWindowAsItWas();
    void newLogEmptiesTheListingAndItsCaption();
    void droppedFileIsLoaded();
    void namesThatAreNoUtf8Open_data();
    void namesThatAreNoUtf8Open();
    void runReadsLogAsEditedAfterLoad();
    void realLogsLoadAndRun();
    void longLoadShowsItsProgress();
    void longLoadIsCancelledByEscOrTheButton_data();
    void longLoadIsCancelledByEscOrTheButton();
    void windowAnswersWhileTheFileIsStillBeingRead();

    void saveProposesNameAndFilterOfFormat_data();
    void saveProposesNameAndFilterOfFormat();
    void saveWritesListingByteForByte();
    void saveKeepsTheFilesModeAndOwner();
    void cancelledSaveWritesNothing();
    void unwritableTargetShowsCreateError();
    void characterOutsideCodePageIsRefused();

private:
    kolvanto::ui::MainWindow& open(const QByteArray& ini = {});
    QString logFile(const QString& name, const QByteArray& bytes) const;
    bool loadVia(const QString& path) const;
    // A log of some 2 MB (the memo takes it in several steps), with CR LF, a character of the
    // code page's upper half on every line and no final break; the progress display shows at once.
    QString longLog(kolvanto::ui::MainWindow& form, QString& text) const;

    std::unique_ptr<WindowFixture> m_window;
    std::unique_ptr<QTemporaryDir> m_temporary;
    QDir m_files;
};

void LoadSaveTest::init()
{
    m_window = std::make_unique<WindowFixture>();
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
    m_files.setPath(m_temporary->path());
}

void LoadSaveTest::cleanup()
{
    m_window.reset();
    m_temporary.reset();
}

kolvanto::ui::MainWindow& LoadSaveTest::open(const QByteArray& ini)
{
    m_window->writeIni("[Pref]\r\nHKor=0\r\n" + ini);
    return m_window->open();
}

QString LoadSaveTest::logFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = m_files.filePath(name);
    if (!writeFile(path, bytes))
        qWarning("Could not write %s", qPrintable(path));
    return path;
}

bool LoadSaveTest::loadVia(const QString& path) const
{
    m_window->dialogs->openAnswers = {path};
    return m_window->trigger("LoadNMEA");
}

void LoadSaveTest::loadShowsLogWithCaptionAndStatus()
{
    kolvanto::ui::MainWindow& form = open();
    m_window->listing()->setPlainText(QStringLiteral("alt\n"));
    const QString path = logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1() + "H\xF6he\r\n");
    QVERIFY(loadVia(path));

    const kolvanto::ui::FileRequest& request = m_window->dialogs->openRequests.constFirst();
    QCOMPARE(request.title, QStringLiteral("NMEA Datei laden"));
    QCOMPARE(request.filter, QStringLiteral("NMEA Daten(*.txt);;NMEA-Logs (*.nmea *.nma *.log *.txt);;"
                                            "Alle Dateien (*)"));
    QCOMPARE(request.selectedFilter, QStringLiteral("NMEA-Logs (*.nmea *.nma *.log *.txt)"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(request.fileName, QStringLiteral("*.txt"));
    QCOMPARE(request.folder, form.programDir());

    QCOMPARE(m_window->log()->toPlainText(), joinedLines(workedExample() << QStringLiteral("H\u00F6he")));
    QCOMPARE(m_window->listing()->toPlainText(), QString());
    QCOMPARE(m_window->get<QLabel>("NMEAPanel")->text(), QStringLiteral("NMEA LOG - Datens\u00E4tze := 5"));
    QCOMPARE(m_window->get<QLabel>("StatusText")->text(), QStringLiteral("GPS Log Datei = ") + path);
    QCOMPARE(form.files().logFileName(), path);
    QCOMPARE(form.files().routeFileName(), QStringLiteral("tour1.txt"));
    QVERIFY(m_window->action("Route")->isEnabled());
    QVERIFY(!m_window->action("SaveNavi")->isEnabled());
    QVERIFY(m_window->log()->isEnabled());
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 0"));

    // The next load starts where this one found its file.
    m_window->dialogs->openAnswers.clear();
    QVERIFY(m_window->trigger("LoadNMEA"));
    QCOMPARE(m_window->dialogs->openRequests[1].folder, m_files.path() + u'/');
    QCOMPARE(m_window->dialogs->openRequests[1].fileName, path);
    form.close();
    QCOMPARE(m_window->iniValue("Dir", "NMEA"), (m_files.path() + u'/').toUtf8());
}

void LoadSaveTest::lineBreaksOfAnyKindCountAlike_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("CR LF, final break") << QByteArray("a\r\nb\r\nc\r\n") << "a\nb\nc\n" << 3;
    QTest::newRow("CR LF, no final break") << QByteArray("a\r\nb\r\nc") << "a\nb\nc" << 3;
    QTest::newRow("lone LF") << QByteArray("a\nb\nc\n") << "a\nb\nc\n" << 3;
    QTest::newRow("lone CR") << QByteArray("a\rb\rc") << "a\nb\nc" << 3;
    QTest::newRow("mixed with empty line") << QByteArray("a\r\n\rb\nc\n\r\n") << "a\n\nb\nc\n\n" << 5;
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb" << 3;
    QTest::newRow("empty file") << QByteArray() << "" << 0;
}

void LoadSaveTest::lineBreaksOfAnyKindCountAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, count);
    open();
    QVERIFY(loadVia(logFile(QStringLiteral("log.txt"), bytes)));
    QCOMPARE(m_window->log()->toPlainText(), text);
    QCOMPARE(m_window->get<QLabel>("NMEAPanel")->text(), QStringLiteral("NMEA LOG - Datens\u00E4tze := %1").arg(count));
    QCOMPARE(m_window->log()->isEnabled(), true);
    QCOMPARE(m_window->action("Route")->isEnabled(), count > 3);
}

void LoadSaveTest::cancelledLoadChangesNothing()
{
    kolvanto::ui::MainWindow& form = open();
    QVERIFY(loadVia(logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1())));
    QVERIFY(m_window->trigger("Route"));
    const QString listing = m_window->listing()->toPlainText();
    QVERIFY(m_window->trigger("LoadNMEA")); // no answer: cancelled
    QCOMPARE(m_window->listing()->toPlainText(), listing);
    QCOMPARE(m_window->log()->toPlainText(), joinedLines(workedExample()));
    QCOMPARE(form.files().routeFileName(), QStringLiteral("tour1.txt"));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
}

// The filter the file was chosen under is shown first at the next load and kept in the settings
// file; a filter the settings file names that the dialog does not have leaves the default.
void LoadSaveTest::openDialogKeepsTheFilterChosenLast()
{
    const QString all = QStringLiteral("Alle Dateien (*)");
    kolvanto::ui::MainWindow& form = open();
    m_window->dialogs->openFilterAnswers = {all};
    QVERIFY(loadVia(logFile(QStringLiteral("fahrt.nmea"), joinedLines(workedExample()).toLatin1())));
    QVERIFY(m_window->trigger("LoadNMEA"));
    QCOMPARE(m_window->dialogs->openRequests.constLast().selectedFilter, all);
    form.close();
    QCOMPARE(m_window->iniValue("Dir", "NMEAFilter"), all.toLatin1());

    m_window = std::make_unique<WindowFixture>();
    open("[Dir]\r\nNMEAFilter=Alle Dateien (*)\r\n");
    QVERIFY(m_window->trigger("LoadNMEA"));
    QCOMPARE(m_window->dialogs->openRequests.constLast().selectedFilter, all);

    m_window = std::make_unique<WindowFixture>();
    open("[Dir]\r\nNMEAFilter=Bilder (*.png)\r\n");
    QVERIFY(m_window->trigger("LoadNMEA"));
    QCOMPARE(m_window->dialogs->openRequests.constLast().selectedFilter,
             QStringLiteral("NMEA-Logs (*.nmea *.nma *.log *.txt)"));
}

// A file that cannot be read is named in a box; the window keeps the log, listing, captions and
// status it had. The next dialog starts in the folder the user went to.
void LoadSaveTest::unreadableLogShowsErrorAndKeepsTheWindowAsItWas()
{
    kolvanto::ui::MainWindow& form = open();
    const QString first = logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1());
    QVERIFY(loadVia(first));
    QVERIFY(m_window->trigger("Route"));
    const QString listing = m_window->listing()->toPlainText();
    const QString listingCaption = m_window->naviCaption();
    QVERIFY(m_files.mkdir(QStringLiteral("fehlt")));
    const QString missing = m_files.filePath(QStringLiteral("fehlt/tour2.txt"));
    for (const QString& path : {missing, m_files.filePath(QStringLiteral("fehlt"))}) {
        m_window->dialogs->boxes.clear();
        QVERIFY(loadVia(path));
        QCOMPARE(m_window->dialogs->boxes.size(), 1);
        QCOMPARE(m_window->dialogs->boxes.constFirst().title, QStringLiteral("Kolvanto"));
        QCOMPARE(m_window->dialogs->boxes.constFirst().text,
                 QStringLiteral("Datei ") + path + QStringLiteral(" kann nicht ge\u00F6ffnet werden."));
        QCOMPARE(m_window->log()->toPlainText(), joinedLines(workedExample()));
        QCOMPARE(m_window->listing()->toPlainText(), listing);
        QCOMPARE(m_window->naviCaption(), listingCaption);
        QVERIFY(m_window->log()->isEnabled());
        QVERIFY(m_window->action("Route")->isEnabled());
        QCOMPARE(form.files().logFileName(), first);
        QCOMPARE(form.files().routeFileName(), QStringLiteral("tour1.txt"));
        QCOMPARE(m_window->get<QLabel>("NMEAPanel")->text(), QStringLiteral("NMEA LOG - Datens\u00E4tze := 4"));
        QCOMPARE(m_window->get<QLabel>("StatusText")->text(), QStringLiteral("GPS Log Datei = ") + first);
    }
    m_window->dialogs->openAnswers.clear();
    QVERIFY(m_window->trigger("LoadNMEA"));
    QCOMPARE(m_window->dialogs->openRequests.constLast().folder, m_files.path() + u'/');
}

// A new log empties the listing of the old one, and its caption counts that.
void LoadSaveTest::newLogEmptiesTheListingAndItsCaption()
{
    kolvanto::ui::MainWindow& form = open();
    QSignalSpy replaced(&form.files(), &kolvanto::ui::FileActions::logReplaced);
    QVERIFY(loadVia(logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1())));
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
    QVERIFY(loadVia(logFile(QStringLiteral("tour2.txt"), joinedLines(workedExample()).toLatin1() + "x\n")));
    QCOMPARE(m_window->listing()->toPlainText(), QString());
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 0"));
    QVERIFY(!m_window->action("SaveNavi")->isEnabled());
    QCOMPARE(m_window->get<QLabel>("NMEAPanel")->text(), QStringLiteral("NMEA LOG - Datens\u00E4tze := 5"));
    QCOMPARE(replaced.count(), 2);
}

void LoadSaveTest::droppedFileIsLoaded()
{
    kolvanto::ui::MainWindow& form = open();
    const QString path = logFile(QStringLiteral("fallen.txt"), joinedLines(workedExample()).toLatin1());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    QVERIFY(drop.isAccepted());
    // The load begins once the drop has ended.
    QTRY_COMPARE(form.files().logFileName(), path);
    QCOMPARE(m_window->log()->toPlainText(), joinedLines(workedExample()));
    QVERIFY(m_window->action("Route")->isEnabled());
}

// A file whose name is not UTF-8 (here Latin-1, as older systems and memory cards write it)
// opens from the dialog, from a drop and from the command line; the name shows with a stand-in
// for the byte Qt cannot decode.
void LoadSaveTest::namesThatAreNoUtf8Open_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("dialog") << "dialog";
    QTest::newRow("drop") << "drop";
    QTest::newRow("command line") << "command line";
}

void LoadSaveTest::namesThatAreNoUtf8Open()
{
    QFETCH(QString, way);
    kolvanto::ui::MainWindow& form = open();
    const QByteArray folder = QFile::encodeName(m_files.path()) + '/';
    const QByteArray path = folder + "Fahrt-M\xFCnchen.nmea";
    {
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(descriptor >= 0);
        const QByteArray bytes = joinedLines(workedExample()).toLatin1();
        QCOMPARE(::write(descriptor, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
        ::close(descriptor);
    }
    if (way == QLatin1String("dialog")) {
        m_window->dialogs->openLocalAnswers = {path};
        QVERIFY(m_window->trigger("LoadNMEA"));
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        QTRY_VERIFY(!form.files().logFileName().isEmpty() && form.files().logFileName() != QStringLiteral("*.txt"));
    } else {
        QVERIFY(form.loadLocalFile(path));
    }
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QCOMPARE(m_window->log()->toPlainText(), joinedLines(workedExample()));
    QCOMPARE(form.files().logFileName(), QFile::decodeName(path));
    QCOMPARE(form.files().routeFileName(), QStringLiteral("Fahrt-M\uFFFDnchen.nmea"));
    QVERIFY(m_window->get<QLabel>("StatusText")->text().endsWith(QStringLiteral("Fahrt-M\uFFFDnchen.nmea")));
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
    // Qt lists no such name, so the folder cannot remove it by itself.
    QCOMPARE(::unlink(path.constData()), 0);
}

void LoadSaveTest::runReadsLogAsEditedAfterLoad()
{
    open();
    QVERIFY(loadVia(logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1())));
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 2"));
    // With the second pair's GGA sentence spoilt only the start point is left.
    m_window->log()->setCaret({2, 0});
    m_window->log()->insertText(QStringLiteral("X"));
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := 1"));
}

// Every real receiver log loads and runs to an end in the window; what a run shows is the
// engine's business, so this only checks that the window stays consistent with it.
void LoadSaveTest::realLogsLoadAndRun()
{
    const QDir corpus(QStringLiteral(KOLVANTO_CORPUS_DIR));
    const QStringList logs = corpus.entryList({QStringLiteral("*.nmea")}, QDir::Files, QDir::Name);
    QVERIFY2(!logs.isEmpty(), "The real logs are not in " KOLVANTO_CORPUS_DIR);
    open();
    for (const QString& name : logs) {
        m_window->dialogs->boxes.clear();
        QVERIFY(loadVia(corpus.filePath(name)));
        QVERIFY2(m_window->dialogs->boxes.isEmpty(), qPrintable(name));
        if (!m_window->action("Route")->isEnabled())
            continue;
        QVERIFY(m_window->trigger("Route"));
        const int lines = static_cast<int>(m_window->listing()->toPlainText().count(u'\n'));
        if (m_window->dialogs->boxes.isEmpty())
            QCOMPARE(m_window->naviCaption(), QStringLiteral("MN|4.2 Routenpunkte := %1").arg(lines));
    }
}

QString LoadSaveTest::longLog(kolvanto::ui::MainWindow& form, QString& text) const
{
    QByteArray bytes;
    QStringList lines;
    for (int i = 0; i < 6000; ++i) {
        lines += workedExample();
        lines += QStringLiteral("H\u00F6he \u20AC %1").arg(i);
    }
    text = lines.join(u'\n');
    bytes = lines.join(QStringLiteral("\r\n")).toLatin1();
    bytes.replace('?', '\x80'); // the euro sign, which Latin-1 lacks
    form.findChild<kolvanto::ui::RunProgress*>()->setDelay(0);
    return logFile(QStringLiteral("lang.txt"), bytes);
}

// A load shows a progress bar and a cancel button in the status bar from its start, moves the bar
// as it goes and takes both away at its end. The memo then holds the whole log, as one loaded in
// a single step would: every line, nothing to undo, the caret at the start; and a run reads the
// bytes as loaded.
void LoadSaveTest::longLoadShowsItsProgress()
{
    kolvanto::ui::MainWindow& form = open("[Setup]\r\nAGC=1\r\n");
    QString text;
    const QString path = longLog(form, text);
    auto* bar = m_window->get<QProgressBar>("RunProgress");
    auto* button = m_window->get<QPushButton>("RunCancel");
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { values.append(value); });
    // The first thing the window's event loop does once the load has begun.
    bool shownAtOnce = false;
    bool memoStillOld = false;
    QTimer::singleShot(0, this, [&] {
        shownAtOnce = !bar->isHidden() && !button->isHidden();
        memoStillOld = m_window->log()->toPlainText().isEmpty();
    });
    QVERIFY(loadVia(path));
    QVERIFY(shownAtOnce);
    QVERIFY(memoStillOld);
    QVERIFY(!values.isEmpty());
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(values.constLast() > bar->maximum() / 2);
    QVERIFY(bar->isHidden() && button->isHidden());

    MemoEdit* log = m_window->log();
    QCOMPARE(log->toPlainText(), text);
    QCOMPARE(log->lineCount(), 30000);
    QCOMPARE(m_window->get<QLabel>("NMEAPanel")->text(), QStringLiteral("NMEA LOG - Datens\u00E4tze := 30000"));
    QVERIFY(!log->isUndoAvailable());
    QCOMPARE(log->caret(), MemoPosition{});
    QVERIFY(!log->hasSelection());
    QCOMPARE(log->firstVisibleLine(), 0);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QVERIFY(m_window->trigger("Route"));
    const QString listing = m_window->listing()->toPlainText();
    QVERIFY(listing.count(u'\n') > 1000);
    log->setPlainText(text);
    QVERIFY(m_window->trigger("Route"));
    QCOMPARE(m_window->listing()->toPlainText(), listing);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QVERIFY(loadVia(path));

    // Typing into the loaded log can be undone, as after any load.
    log->setFocus();
    log->setCaret(endOf(*log));
    QTest::keyClicks(log, QStringLiteral("x"));
    QVERIFY(log->isUndoAvailable());
    QVERIFY(log->toPlainText().endsWith(QStringLiteral("x")));
}

// Cancelled, a load leaves the window as it was before it began: the old log and listing, their
// captions and the status bar, without a box; the next load goes to the end.
void LoadSaveTest::longLoadIsCancelledByEscOrTheButton_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Abbrechen") << "button";
    // As the window system delivers a click: to the window, which hands it to the button.
    QTest::newRow("Abbrechen clicked in the window") << "window";
}

void LoadSaveTest::longLoadIsCancelledByEscOrTheButton()
{
    QFETCH(QString, how);
    kolvanto::ui::MainWindow& form = open();
    const QString first = logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1());
    QVERIFY(loadVia(first));
    QVERIFY(m_window->trigger("Route"));
    const QString listing = m_window->listing()->toPlainText();
    const QString listingCaption = m_window->naviCaption();
    QString text;
    const QString path = longLog(form, text);
    QFile longFile(path);
    QVERIFY(longFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = longFile.readAll();

    // The long log comes through a pipe that is written half and stays open until the load has
    // ended, so that the load cannot end before the click however fast it reads.
    const QByteArray pipe = QFile::encodeName(m_files.filePath(QStringLiteral("lang-pipe")));
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    ::signal(SIGPIPE, SIG_IGN); // a cancelled load may close the pipe while the writer writes
    std::atomic<bool> loadEnded{false};
    std::thread writer([&] {
        int pipeWrite = -1;
        for (int i = 0; i < 2000 && pipeWrite < 0 && !loadEnded; ++i) {
            pipeWrite = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (pipeWrite < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (pipeWrite < 0)
            return;
        ::fcntl(pipeWrite, F_SETFL, 0);
        for (qsizetype at = 0; at < bytes.size() / 2;) {
            const ssize_t written =
                ::write(pipeWrite, bytes.constData() + at, static_cast<size_t>(bytes.size() / 2 - at));
            if (written <= 0)
                break;
            at += written;
        }
        while (!loadEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(pipeWrite);
    });

    auto* bar = m_window->get<QProgressBar>("RunProgress");
    QSignalSpy failed(&form.files(), &kolvanto::ui::FileActions::loadFailed);
    QSignalSpy replaced(&form.files(), &kolvanto::ui::FileActions::logReplaced);
    bool cancelled = false;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        auto* cancelButton = m_window->get<QPushButton>("RunCancel");
        const QPoint centre = cancelButton->mapTo(&form, cancelButton->rect().center());
        // A few ticks into the load, once the shown button is laid out where the window hands a
        // click to it, as a user sees it before clicking.
        if (cancelled || ++ticks < 5 || bar->isHidden() || form.childAt(centre) != cancelButton)
            return;
        cancelled = true;
        if (how == QLatin1String("button"))
            QTest::mouseClick(cancelButton, Qt::LeftButton);
        else if (how == QLatin1String("window"))
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, centre);
        else
            QTest::keyClick(m_window->log(), Qt::Key_Escape);
    });
    ticker.start(10);
    const bool loaded = form.loadLocalFile(pipe);
    ticker.stop();
    loadEnded = true;
    writer.join();
    QVERIFY(!loaded);
    QVERIFY(cancelled);
    QCOMPARE(m_window->log()->toPlainText(), joinedLines(workedExample()));
    QCOMPARE(m_window->listing()->toPlainText(), listing);
    QCOMPARE(m_window->naviCaption(), listingCaption);
    QVERIFY(m_window->log()->isEnabled());
    QVERIFY(m_window->action("Route")->isEnabled());
    QCOMPARE(m_window->get<QLabel>("NMEAPanel")->text(), QStringLiteral("NMEA LOG - Datens\u00E4tze := 4"));
    QCOMPARE(m_window->get<QLabel>("StatusText")->text(), QStringLiteral("GPS Log Datei = ") + first);
    QCOMPARE(form.files().logFileName(), first);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QVERIFY(bar->isHidden());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(replaced.count(), 0);

    QVERIFY(loadVia(path));
    QCOMPARE(m_window->log()->toPlainText(), text);
    QCOMPARE(replaced.count(), 1);
}

// The file is read off the window's thread: while a pipe that nobody writes to holds the load,
// the window goes on handling its events (the progress shows a busy bar, the old log stays in
// place), and Esc ends the load at once, leaving the window as it was.
void LoadSaveTest::windowAnswersWhileTheFileIsStillBeingRead()
{
    kolvanto::ui::MainWindow& form = open();
    QVERIFY(loadVia(logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1())));
    const QByteArray pipe = QFile::encodeName(m_files.filePath(QStringLiteral("empfaenger")));
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    auto* bar = m_window->get<QProgressBar>("RunProgress");
    int ticks = 0;
    bool busyBarShown = true; // a pipe's length is not known
    bool oldLogKept = true;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        ++ticks;
        busyBarShown = busyBarShown && !bar->isHidden() && bar->maximum() == 0;
        oldLogKept = oldLogKept && m_window->log()->toPlainText() == joinedLines(workedExample());
        if (ticks == 5)
            QTest::keyClick(m_window->log(), Qt::Key_Escape);
    });
    ticker.start(10);
    QVERIFY(!form.loadLocalFile(pipe));
    ticker.stop();
    QVERIFY(ticks >= 5);
    QVERIFY(busyBarShown);
    QVERIFY(oldLogKept);
    QVERIFY(bar->isHidden());
    QCOMPARE(m_window->log()->toPlainText(), joinedLines(workedExample()));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    // Lets the loader's thread, still waiting for a writer, come to its end.
    const int writer = ::open(pipe.constData(), O_WRONLY);
    QVERIFY(writer >= 0);
    ::close(writer);
}

void LoadSaveTest::saveProposesNameAndFilterOfFormat_data()
{
    QTest::addColumn<QByteArray>("sys");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    const QString rte = QStringLiteral("Navigon MN4.2 Routendatei (*.rte)");
    const QString autoRoute = QStringLiteral("Microsoft AutoRoute Importdatei (*.csv)");
    const QString csv = QStringLiteral("CSV Dateiformat \"Semikolon getrennt\" (*.csv)");
    QTest::newRow("MN|4.2 at start") << QByteArray("1") << false << "*.rte" << rte << "rte";
    QTest::newRow("AutoRoute at start") << QByteArray("2") << false << "*.csv" << autoRoute << "csv";
    QTest::newRow("CSV at start") << QByteArray("3") << false << "*.csv" << csv << "csv";
    QTest::newRow("MN|4.2 after load") << QByteArray("1") << true << "tour1.rte" << rte << "rte";
    QTest::newRow("AutoRoute after load") << QByteArray("2") << true << "tour1.csv" << autoRoute << "csv";
}

void LoadSaveTest::saveProposesNameAndFilterOfFormat()
{
    QFETCH(QByteArray, sys);
    QFETCH(bool, loaded);
    QFETCH(QString, fileName);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    kolvanto::ui::MainWindow& form = open("[Navi]\r\nSys=" + sys + "\r\n");
    if (loaded)
        QVERIFY(loadVia(logFile(QStringLiteral("tour1.txt"), joinedLines(workedExample()).toLatin1())));
    m_window->listing()->setPlainText(QStringLiteral("x\n"));
    QVERIFY(m_window->trigger("SaveNavi"));
    const kolvanto::ui::FileRequest& request = m_window->dialogs->saveRequests.constFirst();
    QCOMPARE(request.title, QStringLiteral("GPS Daten im MN|4 Format speichern"));
    QCOMPARE(request.fileName, fileName);
    QCOMPARE(request.filter, filter);
    QCOMPARE(request.defaultSuffix, suffix);
    QCOMPARE(request.folder, form.programDir());
}

void LoadSaveTest::saveWritesListingByteForByte()
{
    kolvanto::ui::MainWindow& form = open("[Navi]\r\nSys=2\r\n");
    m_window->setLog(joinedLines(workedExample()));
    QVERIFY(m_window->trigger("Route"));
    m_window->listing()->setCaret(endOf(*m_window->listing()));
    m_window->listing()->insertText(QStringLiteral("von Hand \u20AC\u00A0!"));
    const QString path = m_files.filePath(QStringLiteral("route.csv"));
    QVERIFY(writeFile(path, QByteArray(5000, 'x'))); // replaced whole
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QCOMPARE(readFile(path), QByteArray("1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667\r\n"
                                        "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833\r\n"
                                        "von Hand \x80\xA0!"));
    QCOMPARE(form.files().routeFileName(), path);

    // The next save proposes the saved file, with the extension of the format then in effect.
    m_window->dialogs->boxAnswers = {kolvanto::ui::BoxButton::Cancel};
    QVERIFY(m_window->trigger("MN42Data"));
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->saveRequests[1].fileName, m_files.filePath(QStringLiteral("route.rte")));
    QCOMPARE(m_window->dialogs->saveRequests[1].folder, m_files.path() + u'/');
    form.close();
    QCOMPARE(m_window->iniValue("Dir", "Navi"), (m_files.path() + u'/').toUtf8());
}

// Replacing a route file keeps what the user set on it; as root, its owner and group too.
void LoadSaveTest::saveKeepsTheFilesModeAndOwner()
{
    open();
    m_window->listing()->setPlainText(QStringLiteral("neu\n"));
    const QString path = m_files.filePath(QStringLiteral("route.rte"));
    QVERIFY(writeFile(path, "alt\r\n"));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QCOMPARE(readFile(path), QByteArray("neu\r\n"));
    struct stat status {};
    QCOMPARE(::stat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(status.st_uid, uid_t(65534));
        QCOMPARE(status.st_gid, gid_t(65534));
    }
}

void LoadSaveTest::cancelledSaveWritesNothing()
{
    kolvanto::ui::MainWindow& form = open();
    m_window->listing()->setPlainText(QStringLiteral("x\n"));
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(form.files().routeFileName(), QStringLiteral("*.rte"));
    QVERIFY(m_files.isEmpty());
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->saveRequests[1].folder, form.programDir());
}

void LoadSaveTest::unwritableTargetShowsCreateError()
{
    kolvanto::ui::MainWindow& form = open();
    m_window->listing()->setPlainText(QStringLiteral("x\n"));
    const QString target = m_files.filePath(QStringLiteral("fehlt/route.rte"));
    m_window->dialogs->saveAnswers = {target};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->boxTexts(),
             QStringList{QStringLiteral("Datei ") + target + QStringLiteral(" kann nicht erstellt werden.")});
    QCOMPARE(m_window->dialogs->boxes.constFirst().title, QStringLiteral("Kolvanto"));
    QCOMPARE(form.files().routeFileName(), QStringLiteral("*.rte"));

    // A folder in the way of the file.
    QVERIFY(m_files.mkdir(QStringLiteral("ordner.rte")));
    m_window->dialogs->saveAnswers = {m_files.filePath(QStringLiteral("ordner.rte"))};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->boxes.size(), 2);
    QVERIFY(m_window->dialogs->boxes[1].text.endsWith(QStringLiteral("kann nicht erstellt werden.")));
}

void LoadSaveTest::characterOutsideCodePageIsRefused()
{
    open();
    m_window->listing()->setPlainText(QStringLiteral("erste\nzweite \u0142\ndritte\n"));
    const QString path = m_files.filePath(QStringLiteral("route.rte"));
    QVERIFY(writeFile(path, "vorher"));
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    QCOMPARE(m_window->dialogs->boxes.constFirst().title, QStringLiteral("Kolvanto"));
    QVERIFY2(m_window->dialogs->boxes.constFirst().text.startsWith(QStringLiteral("Zeile 2 ")),
             qPrintable(m_window->dialogs->boxes.constFirst().text));
    QCOMPARE(readFile(path), QByteArray("vorher"));
}

QTEST_MAIN(LoadSaveTest)
#include "tst_LoadSave.moc"
