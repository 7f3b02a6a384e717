#include <QTest>

#include "support/NmeaLines.h"
#include "support/WindowFixture.h"

using kolvanto::test::endOf;
using kolvanto::test::joinedLines;
using kolvanto::test::readFile;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::test::writeFile;
using kolvanto::ui::BoxButton;

// The GPX format in the window: its menu item, the caption that counts points, the save dialog,
// the UTF-8 file, and the refused save of a listing that is no longer well-formed XML.
class GpxFormatTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuItemRunsAndCountsPoints();
    void saveWritesUtf8WithoutByteOrderMark();
    void malformedListingIsNotSaved();
    void oddFileNamesStillSave();

private:
    kolvanto::ui::MainWindow& openInGpx();

    std::unique_ptr<WindowFixture> m_window;
    QTemporaryDir m_files;
};

void GpxFormatTest::init()
{
    m_window = std::make_unique<WindowFixture>();
}

void GpxFormatTest::cleanup()
{
    m_window.reset();
}

// The worked example run in GPX, chosen in the menu.
kolvanto::ui::MainWindow& GpxFormatTest::openInGpx()
{
    m_window->writeIni("[Pref]\r\nHKor=0\r\n");
    kolvanto::ui::MainWindow& form = m_window->open();
    m_window->setLog(joinedLines(workedExample()));
    m_window->dialogs->boxAnswers = {BoxButton::Ok};
    if (!m_window->trigger("GPXData"))
        qFatal("GPXData missing");
    return form;
}

void GpxFormatTest::menuItemRunsAndCountsPoints()
{
    kolvanto::ui::MainWindow& form = openInGpx();
    QAction* item = m_window->action("GPXData");
    QCOMPARE(item->text(), QStringLiteral("GPX 1.1 f\u00FCr Karten und Navigations-Apps"));
    QVERIFY(item->isChecked());
    QVERIFY(!m_window->action("MN42Data")->isChecked());
    QCOMPARE(form.runOptions().format, kolvanto::core::OutputFormat::GPX);
    const QString listing = m_window->listing()->toPlainText();
    QVERIFY(listing.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\"")));
    QCOMPARE(listing.count(QStringLiteral("<rtept ")), 2);
    // The caption counts the points of the route, not the document's lines.
    QCOMPARE(m_window->naviCaption(), QStringLiteral("GPX Routenpunkte := 2"));
    form.close();
    QCOMPARE(m_window->iniValue("Navi", "Sys"), QByteArray("4"));
}

void GpxFormatTest::saveWritesUtf8WithoutByteOrderMark()
{
    openInGpx();
    kolvanto::ui::MemoEdit* listing = m_window->listing();
    listing->setCaret(endOf(*listing));
    listing->insertText(QStringLiteral("<!-- Gr\u00FC\u00DFe \u20AC -->\n"));
    const QString path = m_files.filePath(QStringLiteral("tour.gpx"));
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    QVERIFY(m_window->dialogs->boxTexts().size() == 1); // only the format question before
    QCOMPARE(m_window->dialogs->saveRequests.constFirst().filter, QStringLiteral("GPX-Datei (*.gpx)"));
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx "));
    QVERIFY(bytes.endsWith("</gpx>\r\n<!-- Gr\xC3\xBC\xC3\x9F"
                           "e \xE2\x82\xAC -->\r\n"));
}

void GpxFormatTest::malformedListingIsNotSaved()
{
    openInGpx();
    kolvanto::ui::MemoEdit* listing = m_window->listing();
    listing->setPlainText(listing->toPlainText().replace(QStringLiteral("</rte>"), QStringLiteral("</rtx>")));
    const QString path = m_files.filePath(QStringLiteral("tour.gpx"));
    QVERIFY(writeFile(path, "alt"));
    m_window->dialogs->saveAnswers = {path};
    QVERIFY(m_window->trigger("SaveNavi"));
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constLast();
    QCOMPARE(box.title, QStringLiteral("Fehler"));
    QVERIFY2(box.text.contains(QStringLiteral("Zeile ")) && box.text.contains(QStringLiteral("Spalte ")),
             qPrintable(box.text));
    const int line =
        listing->toPlainText().left(listing->toPlainText().indexOf(QStringLiteral("</rtx>"))).count(u'\n') + 1;
    QVERIFY2(box.text.contains(QStringLiteral("Zeile %1,").arg(line)), qPrintable(box.text));
    QCOMPARE(readFile(path), QByteArray("alt"));
}

// A log whose file name holds control characters or bytes that are not UTF-8 gives a document the
// window saves unedited (not refused as "kein wohlgeformtes XML mehr"), its <name> the name as
// the file system shows it, without the control characters.
void GpxFormatTest::oddFileNamesStillSave()
{
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {QByteArrayLiteral("tour\x01\x1B[0m.nmea"), QStringLiteral("tour[0m.nmea")},
        {QByteArrayLiteral("zwei\nZeilen.nmea"), QStringLiteral("zweiZeilen.nmea")},
        {QByteArrayLiteral("M\xFC"
                           "nchen & Co.nmea"),
         QStringLiteral("M\uFFFDnchen &amp; Co.nmea")},
    };
    openInGpx();
    for (const auto& c : cases) {
        const QByteArray path = QFile::encodeName(m_files.path()) + '/' + c.bytes;
        QVERIFY(writeFile(QFile::decodeName(path), joinedLines(workedExample()).toLatin1()));
        m_window->dialogs->openAnswers = {QFile::decodeName(path)};
        QVERIFY(m_window->trigger("LoadNMEA"));
        QVERIFY(m_window->trigger("Route"));
        const QString listing = m_window->listing()->toPlainText();
        QVERIFY2(listing.contains(QStringLiteral("<name>") + c.shown + QStringLiteral("</name>")), qPrintable(listing));
        const QString saved = m_files.filePath(QStringLiteral("liste.gpx"));
        QFile::remove(saved);
        m_window->dialogs->boxes.clear();
        m_window->dialogs->saveAnswers = {saved};
        QVERIFY(m_window->trigger("SaveNavi"));
        for (const kolvanto::ui::BoxRequest& box : m_window->dialogs->boxes)
            QVERIFY2(!box.text.contains(QStringLiteral("wohlgeformt")), qPrintable(box.text));
        const QByteArray bytes = readFile(saved);
        QVERIFY2(bytes.contains(("<name>" + c.shown + "</name>").toUtf8()), bytes.constData());
    }
}

QTEST_MAIN(GpxFormatTest)
#include "tst_GpxFormat.moc"
