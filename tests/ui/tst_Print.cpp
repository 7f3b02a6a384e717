#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "support/ModalWindow.h"
#include "support/NmeaLines.h"
#include "support/WindowFixture.h"
#include "ui/dialogs/QtDialogSeam.h"
#include "ui/widgets/SpinField.h"

using kolvanto::test::joinedLines;
using kolvanto::test::WindowFixture;
using kolvanto::test::workedExample;
using kolvanto::ui::BoxButton;
using kolvanto::ui::BoxKind;

namespace {

// One printed line as pdftotext reads it back: its page, where it starts and its text (words
// joined by one blank).
struct PrintedLine {
    int page = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    QString text;
};

// The lines of a PDF, page by page and top to bottom, from the words' boxes.
QList<PrintedLine> linesOfBoxes(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<PrintedLine> lines;
    int page = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const double top = match.captured(2).toDouble();
        if (lines.isEmpty() || lines.last().page != page || qAbs(lines.last().top - top) > 1) {
            lines.append({page, match.captured(1).toDouble(), top, 0, {}});
        } else {
            lines.last().text += QLatin1Char(' ');
        }
        lines.last().right = match.captured(3).toDouble();
        lines.last().text += match.captured(4);
    }
    return lines;
}

QString texts(const QList<PrintedLine>& lines)
{
    QStringList joined;
    for (const PrintedLine& line : lines)
        joined << line.text;
    return joined.join(u'|');
}

// The width of a text in a memo's font as printed, in points.
double printedWidth(const kolvanto::ui::MemoEdit& memo, const QString& text)
{
    QFont font = memo.font();
    font.setPointSizeF(font.pixelSize() * 72.0 / memo.logicalDpiY());
    // Measured at a printer's resolution, where rounding to whole pixels costs nothing.
    QPdfWriter device(QStringLiteral("/dev/null"));
    device.setResolution(1200);
    return QFontMetricsF(font, &device).horizontalAdvance(text) * 72.0 / 1200.0;
}

double blanksWidth(const kolvanto::ui::MemoEdit& memo, int blanks)
{
    return printedWidth(memo, QString(blanks, QLatin1Char(' ')));
}

// The tests that read no printout back, and run without pdftotext.
const QList<QByteArray> kWithoutReading{"emptyMemoWarnsWithoutDialog", "cancelledDialogPrintsNothing",
                                        "printerThatCannotStartShowsErrorBox", "realDialogOffersPrintToFileOnly"};

// The printable area of a page printed to a PDF, in points.
QRectF printableArea()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return printer.pageLayout().paintRect(QPageLayout::Point);
}

double printableLeft()
{
    return printableArea().left();
}

// A failure message naming each printed line with where it starts and ends.
QByteArray described(const QList<PrintedLine>& lines)
{
    QString text;
    for (const PrintedLine& line : lines)
        text += QStringLiteral("\n  %1..%2 '%3'").arg(line.left).arg(line.right).arg(line.text);
    return text.toUtf8();
}

} // namespace

// Printing the focused memo: the warning for an empty one, the dialog and its cancel, the job
// as it comes out of the printer (a PDF read back with pdftotext), and a printer that fails.
class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyMemoWarnsWithoutDialog();
    void cancelledDialogPrintsNothing();
    void focusedLogIsPrintedBehindMargin();
    void longLineContinuesOnNextLine();
    void longLineBreaksBetweenWords();
    void wordWiderThanPageBreaksWhereThePageEnds();
    void oneLineMemoPrintsOnePage();
    void fullPageContinuesOnNextPage();
    void withoutFocusTheLastFocusedMemoPrints();
    void printerThatCannotStartShowsErrorBox();
    void realDialogOffersPrintToFileOnly();

private:
    void open(const QStringList& log, const QStringList& listing);
    // Prints to a PDF and reads it back; nothing when the job left no readable file.
    QList<PrintedLine> printed();
    void focus(QWidget* widget) const;

    std::unique_ptr<WindowFixture> m_window;
    QString m_pdf;
    QString m_pdftotext;
};

void PrintTest::init()
{
    m_window = std::make_unique<WindowFixture>();
    m_pdf = m_window->path(QStringLiteral("druck.pdf"));
    m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QByteArray test = QTest::currentTestFunction();
    if (m_pdftotext.isEmpty() && !kWithoutReading.contains(test))
        QSKIP("pdftotext is not installed");
}

void PrintTest::cleanup()
{
    m_window.reset();
}

void PrintTest::open(const QStringList& log, const QStringList& listing)
{
    m_window->open();
    m_window->setLog(log.isEmpty() ? QString() : joinedLines(log));
    m_window->listing()->setPlainText(listing.isEmpty() ? QString() : joinedLines(listing));
}

void PrintTest::focus(QWidget* widget) const
{
    widget->setFocus();
    QVERIFY(widget->hasFocus());
}

QList<PrintedLine> PrintTest::printed()
{
    m_window->dialogs->printAnswer = true;
    m_window->dialogs->printFile = m_pdf;
    if (!m_window->trigger("Print"))
        return {};
    if (!m_window->dialogs->boxes.isEmpty())
        qWarning("Box while printing: %s", qPrintable(m_window->dialogs->boxes.constFirst().text));
    QProcess reader;
    reader.start(m_pdftotext, {QStringLiteral("-bbox"), m_pdf, QStringLiteral("-")});
    if (!reader.waitForFinished() || reader.exitCode() != 0) {
        qWarning("pdftotext failed: %s", reader.readAllStandardError().constData());
        return {};
    }
    return linesOfBoxes(QString::fromUtf8(reader.readAllStandardOutput()));
}

void PrintTest::emptyMemoWarnsWithoutDialog()
{
    open(workedExample(), {});
    focus(m_window->listing());
    QVERIFY(m_window->trigger("Print"));
    QCOMPARE(m_window->dialogs->printRequests, 0);
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Warning);
    QCOMPARE(box.title, QStringLiteral("Warnung"));
    QCOMPARE(box.text, QStringLiteral("Kein Text zum Drucken vorhanden"));
    QCOMPARE(box.buttons, QList<kolvanto::ui::BoxButton>{kolvanto::ui::BoxButton::Ok});
}

void PrintTest::cancelledDialogPrintsNothing()
{
    open(workedExample(), {});
    focus(m_window->log());
    m_window->dialogs->printFile = m_pdf;
    QVERIFY(m_window->trigger("Print"));
    QCOMPARE(m_window->dialogs->printRequests, 1);
    QVERIFY(m_window->dialogs->boxes.isEmpty());
    QVERIFY(!QFile::exists(m_pdf));
}

// The log, not the listing, each line behind 32 blanks of the memo's font.
void PrintTest::focusedLogIsPrintedBehindMargin()
{
    const QStringList log = workedExample();
    open(log, {QStringLiteral("1T:123519|-|-|")});
    focus(m_window->log());
    const QList<PrintedLine> lines = printed();
    QCOMPARE(texts(lines), log.join(u'|'));
    const double expectedLeft = printableLeft() + blanksWidth(*m_window->log(), 32);
    for (const PrintedLine& line : lines) {
        QCOMPARE(line.page, 1);
        QVERIFY2(qAbs(line.left - expectedLeft) < 1.0,
                 qPrintable(QStringLiteral("%1 at %2, not %3").arg(line.text).arg(line.left).arg(expectedLeft)));
    }

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {m_pdf});
    if (fonts.waitForFinished() && fonts.exitCode() == 0) {
        const QString family = QFontInfo(m_window->log()->font()).family().remove(QLatin1Char(' '));
        QVERIFY2(QString::fromUtf8(fonts.readAllStandardOutput()).contains(family), qPrintable(family));
    }
}

// A line wider than the page, without blanks, goes on behind the same margin on the next lines,
// each line filled to the right edge; nothing is lost.
void PrintTest::longLineContinuesOnNextLine()
{
    QString longLine;
    for (int i = 0; i < 60; ++i)
        longLine += QStringLiteral("%1,").arg(i, 3, 10, QLatin1Char('0'));
    open({}, {QStringLiteral("kurz"), longLine, QStringLiteral("danach")});
    focus(m_window->listing());
    const QList<PrintedLine> lines = printed();
    QVERIFY2(lines.size() >= 4, described(lines));
    QCOMPARE(lines.constFirst().text, QStringLiteral("kurz"));
    QCOMPARE(lines.constLast().text, QStringLiteral("danach"));
    QString rejoined;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        rejoined += lines[i].text;
        QVERIFY(lines[i].top > lines[i - 1].top);
    }
    QCOMPARE(rejoined, longLine);
    const double right = printableArea().right();
    const double widest = printedWidth(*m_window->listing(), QStringLiteral("0"));
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        QVERIFY2(qAbs(lines[i].left - lines[0].left) < 0.5, described(lines));
        QVERIFY2(lines[i].right <= right + 0.5, described(lines));
        if (i + 2 < lines.size()) // a full line: the next character would not have fitted
            QVERIFY2(lines[i].right + widest > right - 0.5, described(lines));
    }
}

// A line with blanks breaks between its words: every printed line holds whole words, starts
// behind the margin, and the first word of the next line would not have fitted behind its last.
void PrintTest::longLineBreaksBetweenWords()
{
    QString sentence;
    for (int i = 1; i <= 12; ++i)
        sentence += QStringLiteral("%1-T:124019 D:%2 M3687K:048,9 Halt von 10:15:00 bis 10:22:30 UTC, %1 Minuten ")
                        .arg(i)
                        .arg(i * 317);
    sentence = sentence.trimmed();
    open({}, {sentence, QStringLiteral("danach")});
    focus(m_window->listing());
    const QList<PrintedLine> lines = printed();
    QVERIFY2(lines.size() >= 4, described(lines));
    QCOMPARE(lines.constLast().text, QStringLiteral("danach"));
    QStringList printedWords;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        printedWords << lines[i].text;
    QCOMPARE(printedWords.join(u' '), sentence);

    const double left = printableLeft() + blanksWidth(*m_window->listing(), 32);
    const double right = printableArea().right();
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(qAbs(lines[i].left - left) < 1.0, described(lines));
        QVERIFY2(lines[i].right <= right + 0.5, described(lines));
        if (i + 2 < lines.size()) {
            const QString nextWord = lines[i + 1].text.section(u' ', 0, 0);
            QVERIFY2(lines[i].right + printedWidth(*m_window->listing(), u' ' + nextWord) > right - 0.5,
                     described(lines) + "\nbroken before " + nextWord.toUtf8());
        }
    }
}

// A word wider than the page, between short ones: the short word before it keeps its line, the
// long one fills whole lines behind the margin, and the text after it follows on.
void PrintTest::wordWiderThanPageBreaksWhereThePageEnds()
{
    const QString word =
        QStringLiteral("$GPGSV,3,1,12,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75").repeated(4);
    const QString line = QStringLiteral("kurz ") + word + QStringLiteral(" ende");
    open({}, {line});
    focus(m_window->listing());
    const QList<PrintedLine> lines = printed();
    QVERIFY2(lines.size() >= 4, described(lines));
    QCOMPARE(lines.constFirst().text, QStringLiteral("kurz"));
    QString rest;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        rest += lines[i].text;
        QVERIFY2(qAbs(lines[i].left - lines[0].left) < 0.5, described(lines));
    }
    // "ende" follows the word's last piece on its line, or on the next one when it does not fit.
    QCOMPARE(rest.remove(u' '), word + QStringLiteral("ende"));
    QVERIFY2(lines[1].right + printedWidth(*m_window->listing(), QStringLiteral("$")) > printableArea().right() - 0.5,
             described(lines));
}

void PrintTest::oneLineMemoPrintsOnePage()
{
    open({}, {QStringLiteral("1T:123519|-|-|")});
    focus(m_window->listing());
    const QList<PrintedLine> lines = printed();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.constFirst().text, QStringLiteral("1T:123519|-|-|"));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {m_pdf});
    if (info.waitForFinished() && info.exitCode() == 0)
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

// Each page is filled from its top to its bottom before the next one begins, and the lines go on
// in order from one page to the next.
void PrintTest::fullPageContinuesOnNextPage()
{
    QStringList listing;
    for (int i = 1; i <= 250; ++i)
        listing << QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    open({}, listing);
    focus(m_window->listing());
    const QList<PrintedLine> lines = printed();
    QCOMPARE(texts(lines), listing.join(u'|'));
    QList<int> perPage;
    for (const PrintedLine& line : lines) {
        if (perPage.size() < line.page)
            perPage.append(0);
        ++perPage.last();
    }
    QVERIFY2(perPage.size() >= 3, qPrintable(QString::number(perPage.size())));
    for (qsizetype page = 1; page + 1 < perPage.size(); ++page)
        QCOMPARE(perPage[page], perPage[0]);
    QVERIFY(perPage.constLast() <= perPage[0]);
    QCOMPARE(lines[perPage[0]].top, lines[0].top);
}

// With the focus in a spin field the memo that had it last prints; the listing when neither had
// it yet, with its warning though the log holds text. Shown, the window gives the log memo the
// first focus.
void PrintTest::withoutFocusTheLastFocusedMemoPrints()
{
    m_window->create();
    m_window->setLog(joinedLines(workedExample()));
    QVERIFY(m_window->trigger("Print"));
    QCOMPARE(m_window->dialogs->boxTexts(), QStringList{QStringLiteral("Kein Text zum Drucken vorhanden")});
    QCOMPARE(m_window->dialogs->printRequests, 0);

    m_window->dialogs->boxes.clear();
    m_window->form->show();
    m_window->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window->form.get()));
    QCOMPARE(QApplication::focusWidget(), m_window->log());
    focus(m_window->get<kolvanto::ui::SpinField>("PauseEdit"));
    QCOMPARE(texts(printed()), workedExample().join(u'|'));
    QVERIFY(m_window->dialogs->boxes.isEmpty());

    m_window->listing()->setPlainText(QStringLiteral("1T:123519|-|-|"));
    focus(m_window->listing());
    focus(m_window->get<kolvanto::ui::SpinField>("MeterSpin"));
    QCOMPARE(texts(printed()), QStringLiteral("1T:123519|-|-|"));
    focus(m_window->log());
    focus(m_window->get<kolvanto::ui::SpinField>("MeterSpin"));
    QCOMPARE(texts(printed()), workedExample().join(u'|'));
    QVERIFY(m_window->dialogs->boxes.isEmpty());
}

void PrintTest::printerThatCannotStartShowsErrorBox()
{
    open(workedExample(), {});
    focus(m_window->log());
    const QString unreachable = m_window->path(QStringLiteral("fehlt/druck.pdf"));
    m_window->dialogs->printAnswer = true;
    m_window->dialogs->printFile = unreachable;
    QVERIFY(m_window->trigger("Print"));
    QCOMPARE(m_window->dialogs->boxes.size(), 1);
    const kolvanto::ui::BoxRequest& box = m_window->dialogs->boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Kolvanto"));
    QCOMPARE(box.kind, kolvanto::ui::BoxKind::Error);
    QCOMPARE(box.text, QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(unreachable));
    QVERIFY(!QFile::exists(unreachable));
}

// The program's print dialog: printing to a file offered, neither a page range nor a selection
// nor the current page, not even once its options are expanded; the number of copies stays.
void PrintTest::realDialogOffersPrintToFileOnly()
{
    kolvanto::ui::QtDialogSeam seam;
    QPrinter printer(QPrinter::HighResolution);
    bool shown = false;
    QList<bool> options;
    QStringList offered;
    bool copiesOffered = false;
    kolvanto::test::whenModal([&](QDialog* open) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(open)) {
            shown = true;
            options = {dialog->testOption(QAbstractPrintDialog::PrintToFile),
                       dialog->testOption(QAbstractPrintDialog::PrintPageRange),
                       dialog->testOption(QAbstractPrintDialog::PrintSelection),
                       dialog->testOption(QAbstractPrintDialog::PrintCurrentPage)};
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                if (button->text().contains(QStringLiteral(">>")))
                    button->click();
            }
            // Offered: would show once the tabs show, which the options button just did.
            const auto* tabs = dialog->findChild<QWidget*>(QStringLiteral("tabs"));
            const auto isOffered = [tabs](const QWidget* widget) {
                return widget && tabs && widget->isVisibleTo(tabs) && widget->isEnabled();
            };
            for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit", "printSelection",
                                     "printCurrentPage"}) {
                if (isOffered(dialog->findChild<QWidget*>(QString::fromLatin1(name))))
                    offered << QString::fromLatin1(name);
            }
            copiesOffered = isOffered(dialog->findChild<QWidget*>(QStringLiteral("copies")));
        }
        open->reject();
    });
    QVERIFY(!seam.printSetup(printer));
    QVERIFY(shown);
    QCOMPARE(options, (QList<bool>{true, false, false, false}));
    QCOMPARE(offered, QStringList());
    QVERIFY(copiesOffered);
    QCOMPARE(printer.printRange(), QPrinter::AllPages);
}

QTEST_MAIN(PrintTest)
#include "tst_Print.moc"
