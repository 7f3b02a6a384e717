#include <QTest>

#include "support/NmeaLines.h"
#include "support/WindowFixture.h"
#include "tests/support/FitReader.h"

using kolvanto::test::endOf;
using kolvanto::test::joinedLines;
using kolvanto::test::readFile;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::test::writeFile;
using kolvanto::ui::BoxButton;

// The FIT course in the window: its menu item and caption, the listing that describes the file,
// and the save that writes the run's FIT bytes whatever the listing shows, or nothing at all
// when there is no file of the format.
class FitFormatTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuItemRunsAndDescribesTheFile();
    void saveWritesTheFileOfTheRunNotTheListing();
    void nothingToSaveWithoutARunInFit();

private:
    kolvanto::ui::MainWindow& openInFit();

    std::unique_ptr<WindowFixture> m_window;
    QTemporaryDir m_files;
};

void FitFormatTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void FitFormatTest::cleanup()
{
    m_window.reset();
}

// The worked example run as a FIT course, chosen in the menu.
kolvanto::ui::MainWindow& FitFormatTest::openInFit()
{
    m_window->writeIni("[Pref]\r\nHKor=0\r\n");
    kolvanto::ui::MainWindow& form = m_window->open();
    m_window->setLog(joinedLines(workedExample()));
    m_window->dialogs->boxAnswers = {BoxButton::Ok};
    if (!m_window->trigger("FITData"))
        qFatal("FITData missing");
    return form;
}

void FitFormatTest::menuItemRunsAndDescribesTheFile()
{
    kolvanto::ui::MainWindow& form = openInFit();
    QAction* item = m_window->action("FITData");
    QCOMPARE(item->text(), QStringLiteral("Garmin FIT-Kurs f\u00FCr Radcomputer und Uhren"));
    QVERIFY(item->isChecked());
    QVERIFY(!m_window->action("GPXData")->isChecked());
    const QString listing = m_window->listing()->toPlainText();
    QVERIFY2(listing.startsWith(QStringLiteral("FIT-Kurs \"")), qPrintable(listing));
    QVERIFY2(listing.contains(QStringLiteral("Punkt 1:\tKurspunkt Start")), qPrintable(listing));
    QVERIFY2(listing.contains(QStringLiteral("Kurspunkt Ziel bei Punkt 2")), qPrintable(listing));
    QVERIFY2(listing.contains(QStringLiteral("\u00C4nderungen an dieser Liste")), qPrintable(listing));
    QCOMPARE(m_window->naviCaption(), QStringLiteral("FIT Routenpunkte := 2"));
    form.close();
    QCOMPARE(m_window->iniValue("Navi", "Sys"), QByteArray("8"));
}

void FitFormatTest::saveWritesTheFileOfTheRunNotTheListing()
{
    openInFit();
    const QString path = m_files.filePath(QStringLiteral("tour.fit"));
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->boxTexts().size(), 1); // only the format question before
    const kolvanto::ui::FileRequest& request = m_window->dialogs->saveRequests.constFirst();
    QCOMPARE(request.filter, QStringLiteral("Garmin FIT-Kurs (*.fit)"));
    QCOMPARE(request.title, QStringLiteral("Route als Garmin FIT-Kurs speichern"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("fit"));
    const QByteArray saved = readFile(path);
    const kolvanto::test::FitFile file = kolvanto::test::readFit(std::string_view(saved.constData(), saved.size()));
    QCOMPARE(QString::fromStdString(file.error), QString());
    QVERIFY(file.headerCrcRight);
    QVERIFY(file.fileCrcRight);
    QCOMPARE(file.all(kolvanto::test::fitmsg::kRecord).size(), std::size_t{2});
    QCOMPARE(file.all(kolvanto::test::fitmsg::kCoursePoint).size(), std::size_t{2});

    // An edited listing saves the same file: the listing only describes it.
    kolvanto::ui::MemoEdit* listing = m_window->listing();
    listing->setCaret(endOf(*listing));
    listing->insertText(QStringLiteral("Punkt 3:\tKurspunkt links\n"));
    const QString again = m_files.filePath(QStringLiteral("again.fit"));
    m_window->dialogs->saveAnswers = {again};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(readFile(again), saved);
}

void FitFormatTest::nothingToSaveWithoutARunInFit()
{
    openInFit();
    // A new log empties the listing and lets go of the old run's file.
    const QString log = m_files.filePath(QStringLiteral("neu.nmea"));
    QVERIFY(writeFile(log, joinedLines(workedExample()).toLatin1()));
    m_window->dialogs->openAnswers = {log};
    QVERIFY(m_window->trigger("LoadNMEA"));
    m_window->listing()->setPlainText(QStringLiteral("getippt"));
    const QString path = m_files.filePath(QStringLiteral("leer.fit"));
    QVERIFY(writeFile(path, "alt"));
    const int requests = m_window->dialogs->saveRequests.size();
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(m_window->dialogs->saveRequests.size(), requests); // no save dialog
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constLast();
    QVERIFY2(box.text.contains(QStringLiteral("Keine FIT-Daten")), qPrintable(box.text));
    QCOMPARE(readFile(path), QByteArray("alt"));

    // The next run makes a file again.
    QVERIFY(m_window->trigger("Route"));
    QVERIFY(m_window->trigger("SaveNavi"));
    QCOMPARE(readFile(path).left(1), QByteArray("\x0E"));
}

QTEST_MAIN(FitFormatTest)
#include "tst_FitFormat.moc"
