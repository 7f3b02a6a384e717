#include "ui/help/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <memory>

using kolvanto::ui::HelpWindow;

namespace {

QString manualSource()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../docs/KVHelp.rtf"));
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// What the application's error box showed.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Answers the next modal message box with its first button, noting what it showed.
void answerNextMessageBox(ShownBox& shown)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            shown.buttons << button->text();
        box->buttons().constFirst()->click();
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

} // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheManual();
    void manualCoversWhatTheUserNeeds_data();
    void manualCoversWhatTheUserNeeds();
    void showsPlainTextAsItIs();
    void reportsMissingManualByFullPath_data();
    void reportsMissingManualByFullPath();
    void reportsManualThatCannotBeOpened();
    void reportsManualThatCannotBeRead();
    void readsTheManualOnlyOnce();
    void readsTheManualWhenFirstShown();
    void cannotBeEdited();
    void fillsItsWindow();
    void keepsScrollPositionBetweenShowings();
    void opensCentredOverTheMainWindow();
    void showsTheApplicationErrorBoxWithoutAReporter();

private:
    std::unique_ptr<kolvanto::ui::HelpWindow> makePage(const QString& programDir);
    QString manualPath() const { return m_dir->filePath(kolvanto::ui::HelpWindow::kManualFileName); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_messages;
};

void HelpWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
}

void HelpWindowTest::cleanup()
{
    m_dir.reset();
}

std::unique_ptr<kolvanto::ui::HelpWindow> HelpWindowTest::makePage(const QString& programDir)
{
    auto page = std::make_unique<kolvanto::ui::HelpWindow>(programDir,
                                                           [this](const QString& message) { m_messages << message; });
    page->readManual();
    return page;
}

// Made, the window has read nothing: the manual is read when the window is first shown, and only
// then is a missing one reported.
void HelpWindowTest::readsTheManualWhenFirstShown()
{
    QVERIFY(QFile::copy(manualSource(), manualPath()));
    kolvanto::ui::HelpWindow page(m_dir->path(), [this](const QString& message) { m_messages << message; });
    QVERIFY(!page.hasReadManual());
    QCOMPARE(page.textView()->toPlainText(), kolvanto::ui::HelpWindow::kPlaceholder);
    page.show();
    QVERIFY(page.hasReadManual());
    QVERIFY(page.textView()->toPlainText().startsWith(QStringLiteral("Kolvanto")));
    QCOMPARE(m_messages, QStringList());
    page.hide();

    kolvanto::ui::HelpWindow missing(m_dir->filePath(QStringLiteral("leer")),
                                     [this](const QString& message) { m_messages << message; });
    QCOMPARE(m_messages, QStringList());
    missing.show();
    QCOMPARE(m_messages.size(), 1);
    missing.hide();
    missing.show();
    QCOMPARE(m_messages.size(), 1);
}

void HelpWindowTest::showsTheManual()
{
    QVERIFY(QFile::copy(manualSource(), manualPath()));
    const auto page = makePage(m_dir->path());
    QCOMPARE(m_messages, QStringList());

    const QTextDocument* doc = page->textView()->document();
    const QString text = doc->toPlainText();
    QVERIFY(!text.startsWith(kolvanto::ui::HelpWindow::kPlaceholder));
    QVERIFY(text.startsWith(QStringLiteral("Kolvanto")));
    QVERIFY(text.contains(QStringLiteral("Höhe"))); // an umlaut from a \'hh escape
    QVERIFY(doc->blockCount() > 100);

    // Headings stand out in bold; the view opens at the top.
    QTextCursor first(doc->firstBlock());
    first.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(page->textView()->textCursor().position(), 0);
}

void HelpWindowTest::manualCoversWhatTheUserNeeds_data()
{
    QTest::addColumn<QStringList>("phrases");

    QTest::newRow("settings keys") << QStringList{
        QStringLiteral("[Navi]"),     QStringLiteral("Sys"),         QStringLiteral("[Options]"),
        QStringLiteral("ShowInfo"),   QStringLiteral("[Size]"),      QStringLiteral("NMH"),
        QStringLiteral("NMW"),        QStringLiteral("NAH"),         QStringLiteral("NAW"),
        QStringLiteral("STH"),        QStringLiteral("STW"),         QStringLiteral("[Pos]"),
        QStringLiteral("[Setup]"),    QStringLiteral("DiC"),         QStringLiteral("DiM"),
        QStringLiteral("DiK"),        QStringLiteral("RwC"),         QStringLiteral("RwG"),
        QStringLiteral("RwK"),        QStringLiteral("StopC"),       QStringLiteral("Stop"),
        QStringLiteral("SecC"),       QStringLiteral("Sek"),         QStringLiteral("MinDist"),
        QStringLiteral("AGC"),        QStringLiteral("[Pref]"),      QStringLiteral("StopSpeed"),
        QStringLiteral("StartSpeed"), QStringLiteral("HKor"),        QStringLiteral("CSVTrenner"),
        QStringLiteral("TimeKor"),    QStringLiteral("[Dir]"),       QStringLiteral("NMEA"),
        QStringLiteral("[Debug]"),    QStringLiteral("Find"),        QStringLiteral("ShowErrorMenu"),
        QStringLiteral("ShowError"),  QStringLiteral("Kolvanto.Ini")};
    QTest::newRow("sample lines") << QStringList{
        QStringLiteral("1T:123519|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|"),
        QStringLiteral("2-T:124019 D:3687 M3687K:048,9|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"),
        QStringLiteral("1 | Start-Time: 12:35:19;Speed: 010,2; Höhe :545;48,11730;11,51667"),
        QStringLiteral("2 | Time: 12:40:19;Speed: 048,9; Höhe :552;48,13539;11,55833"),
        QStringLiteral("Zeit;NB NMEA org;ÖL NMEA org;NB Dez.Grad;ÖL Dez.Grad;NB Gr.Min.Sek;ÖL Gr.Min.Sek;"
                       "Speed;Höhe;Kurs;Distanz;Sat Ok;Sat Anzahl;HDOP"),
        QStringLiteral("12:35:19;4807,0380;01131,0000;48,11730;11,51667;48°07´2,28\";011°31´0,00\";010,2;545;"
                       "054,7;0;1;08;0,9"),
        QStringLiteral("1-T:12:35:19 N:4807.0380 O:01131.0000 K:010,2|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|")};
    QTest::newRow("converter options") << QStringList{QStringLiteral("kolvanto-cli [OPTIONEN] LOGDATEI..."),
                                                      QStringLiteral("--format"),
                                                      QStringLiteral("--output"),
                                                      QStringLiteral("--output-dir"),
                                                      QStringLiteral("--ini"),
                                                      QStringLiteral("--set"),
                                                      QStringLiteral("--decimal-separator"),
                                                      QStringLiteral("--time-separator"),
                                                      QStringLiteral("--on-error"),
                                                      QStringLiteral("--help"),
                                                      QStringLiteral("--version"),
                                                      QStringLiteral("64"),
                                                      QStringLiteral("66"),
                                                      QStringLiteral("73")};
    QTest::newRow("messages") << QStringList{
        QStringLiteral("Prüfsummenfehler im GGA Datensatz an Position"),
        QStringLiteral("Keinen GGA Datensatz an Position"),
        QStringLiteral("Prüfsummenfehler im VTG Datensatz an Position"),
        QStringLiteral("Keinen gültigen VTG Datensatz an Position"),
        QStringLiteral("Es müssen mindestens 2 NMEA Log Datensätze zur Auswertung vorhanden sein!"),
        QStringLiteral("Keinen gültigen GGA Datensatz in der Datei gefunden"),
        QStringLiteral("Keinen gültigen VTG Datensatz in der Datei gefunden"),
        QStringLiteral("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position"),
        QStringLiteral("Fehler beim Lesen des ersten VTG Datensatz an Position"),
        QStringLiteral("Sat - Fehler beim Lesen des GGA Datensatz an Position"),
        QStringLiteral("Fehler beim Lesen des GPGGA Datensatz an Position"),
        QStringLiteral("ist kein gültiger Integerwert"),
        QStringLiteral("ist kein gültiger Gleitkommawert"),
        QStringLiteral("ist keine gültige Uhrzeit"),
        QStringLiteral("kann nicht geöffnet werden"),
        QStringLiteral("kann nicht erstellt werden"),
        QStringLiteral("Stream-Write-Fehler"),
        QStringLiteral("kann nicht geschrieben werden"),
        QStringLiteral("Das Laden des Streams ist mißlungen"),
        QStringLiteral("Kein Text zum Drucken vorhanden"),
        QStringLiteral("Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten"),
        QStringLiteral("Das Ausgabeformat der Routendaten wurde geändert")};
}

void HelpWindowTest::manualCoversWhatTheUserNeeds()
{
    QFETCH(QStringList, phrases);
    QVERIFY(QFile::copy(manualSource(), manualPath()));
    const auto page = makePage(m_dir->path());
    const QString text = page->textView()->document()->toPlainText();
    for (const QString& phrase : phrases)
        QVERIFY2(text.contains(phrase), qPrintable(phrase));
}

void HelpWindowTest::showsPlainTextAsItIs()
{
    QVERIFY(writeFile(manualPath(), "Nur Text {ohne} \\rtf\r\nZweite Zeile \xe4\r\n"));
    const auto page = makePage(m_dir->path());
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(page->textView()->toPlainText(), QStringLiteral("Nur Text {ohne} \\rtf\nZweite Zeile ä\n"));
}

void HelpWindowTest::reportsMissingManualByFullPath_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("folder without separator") << QString();
    QTest::newRow("folder with separator") << QStringLiteral("/");
    QTest::newRow("folder with dot segments") << QStringLiteral("/./sub/..");
}

void HelpWindowTest::reportsMissingManualByFullPath()
{
    QFETCH(QString, suffix);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    const auto page = makePage(m_dir->path() + suffix);
    const QString expectedPath = QDir::toNativeSeparators(QDir(m_dir->path()).absoluteFilePath("KVHelp.rtf"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(expectedPath)});
    QCOMPARE(page->textView()->toPlainText(), kolvanto::ui::HelpWindow::kPlaceholder);
}

void HelpWindowTest::reportsManualThatCannotBeOpened()
{
    // A folder of the manual's name cannot be opened as a file.
    QVERIFY(QDir(m_dir->path()).mkdir(kolvanto::ui::HelpWindow::kManualFileName));
    const auto page = makePage(m_dir->path());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.constFirst().startsWith(QStringLiteral("Datei ")));
    QVERIFY(m_messages.constFirst().endsWith(QStringLiteral("KVHelp.rtf kann nicht geöffnet werden")));
    QCOMPARE(page->textView()->toPlainText(), kolvanto::ui::HelpWindow::kPlaceholder);
}

void HelpWindowTest::reportsManualThatCannotBeRead()
{
    // The process's own memory opens fine, but reading from its start fails.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/mem")))
        QSKIP("needs /proc/self/mem for a file that opens but cannot be read");
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), manualPath()));
    const auto page = makePage(m_dir->path());
    QCOMPARE(m_messages, QStringList{QStringLiteral("Das Laden des Streams ist mißlungen")});
    QCOMPARE(page->textView()->toPlainText(), kolvanto::ui::HelpWindow::kPlaceholder);
}

void HelpWindowTest::readsTheManualOnlyOnce()
{
    QVERIFY(writeFile(manualPath(), "{\\rtf1 erste Fassung}"));
    const auto page = makePage(m_dir->path());
    QVERIFY(writeFile(manualPath(), "{\\rtf1 zweite Fassung}"));
    page->show();
    page->hide();
    page->show();
    QCOMPARE(page->textView()->toPlainText(), QStringLiteral("erste Fassung"));
}

void HelpWindowTest::cannotBeEdited()
{
    QVERIFY(writeFile(manualPath(), "{\\rtf1 Anleitung}"));
    const auto page = makePage(m_dir->path());
    QTextEdit* edit = page->findChild<QTextEdit*>(QStringLiteral("RichEdit1"));
    QVERIFY(edit != nullptr);
    QVERIFY(edit->isReadOnly());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("Anleitung"));

    // Selecting and copying still work.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("Anleitung"));
}

void HelpWindowTest::fillsItsWindow()
{
    const auto page = makePage(m_dir->path());
    QCOMPARE(page->objectName(), QStringLiteral("HilfeSeite"));
    QVERIFY(page->windowTitle().startsWith(QStringLiteral("Bedienungsanleitung  Kolvanto")));
    // Both scroll bars always on.
    QCOMPARE(page->textView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(page->textView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(page->textView()->horizontalScrollBar()->isVisible());
    QVERIFY(page->textView()->verticalScrollBar()->isVisible());
    QCOMPARE(page->textView()->geometry(), page->rect());
    page->resize(300, 200);
    QTRY_COMPARE(page->textView()->geometry(), page->rect());
}

void HelpWindowTest::keepsScrollPositionBetweenShowings()
{
    QByteArray rtf("{\\rtf1 ");
    for (int i = 0; i < 400; ++i)
        rtf += "Zeile " + QByteArray::number(i) + "\\par ";
    rtf += "}";
    QVERIFY(writeFile(manualPath(), rtf));
    const auto page = makePage(m_dir->path());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QScrollBar* bar = page->textView()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    page->hide();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(bar->value(), position);
}

// 696 x 480 with its frame (offscreen there is none), centred over the main window's frame
// wherever that stands, every time it opens.
void HelpWindowTest::opensCentredOverTheMainWindow()
{
    QMainWindow main;
    main.setGeometry(40, 30, 846, 689);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    kolvanto::ui::HelpWindow page(
        m_dir->path(), [](const QString&) {}, &main);
    for (const QPoint& mainPosition : {QPoint(40, 30), QPoint(200, 120)}) {
        main.move(mainPosition);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.frameGeometry().size(), QSize(696, 480));
        const QPoint offset = page.frameGeometry().center() - main.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        page.hide();
    }
}

void HelpWindowTest::showsTheApplicationErrorBoxWithoutAReporter()
{
    ShownBox shown;
    answerNextMessageBox(shown);
    kolvanto::ui::HelpWindow page(m_dir->path());
    page.readManual();
    QCOMPARE(shown.title, QStringLiteral("Kolvanto"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QStringList{QStringLiteral("OK")});
    const QString path = QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("KVHelp.rtf")));
    QCOMPARE(shown.text, QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(path));
    QCOMPARE(page.textView()->toPlainText(), kolvanto::ui::HelpWindow::kPlaceholder);
}

QTEST_MAIN(HelpWindowTest)
#include "tst_HelpWindow.moc"
