// Before Qt, whose emit macro would take the name of one of its members.
#include "cli/ListingFile.h"
#include "route/OutputFormats.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <sstream>

#include "cli/CliOptions.h"
#include "core/RunOptions.h"
#include "support/WindowFixture.h"
#include "ui/help/RtfReader.h"

using kolvanto::core::OutputFormat;

namespace {

// The manual's overview of the formats: this heading row, then one row a format with the cells
// number ([Navi] Sys), extension, converter name (-f) and the window's menu item.
const QStringList kFormatTableHead{QStringLiteral("Sys"), QStringLiteral("Endung"), QStringLiteral("-f"),
                                   QStringLiteral("Menüpunkt")};
// The converter's options follow this line of the manual, one bullet each: "NAMES VALUE: text".
const QString kUsageLine = QStringLiteral("kolvanto-cli [OPTIONEN] LOGDATEI...");
const QString kBullet = QStringLiteral("\u2022");
// The manual's paragraph with the converter's exit statuses, "N meaning" separated by "; ".
const QString kStatusLead = QStringLiteral("Rückgabewerte:");

QString manualSource()
{
    return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).filePath(QStringLiteral("../../docs/KVHelp.rtf"));
}

// The manual's paragraphs as the help window shows them.
QStringList manualParagraphs()
{
    QFile file(manualSource());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The manual %s cannot be read", qPrintable(manualSource()));
    QTextDocument doc;
    if (!kolvanto::ui::RtfReader::read(file.readAll(), doc))
        qFatal("The manual is not RTF");
    QStringList paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs;
}

QStringList cellsOf(const QString& paragraph)
{
    QStringList cells = paragraph.split(u'\t');
    for (QString& cell : cells)
        cell = cell.trimmed();
    return cells;
}

struct ManualFormat {
    QString number;
    QString extension;
    QString converterName;
    QString menuItem;
};

// The rows of the manual's format table: the paragraphs with tabs after its heading row.
QList<ManualFormat> manualFormats(const QStringList& paragraphs)
{
    QList<ManualFormat> rows;
    qsizetype i = 0;
    while (i < paragraphs.size() && cellsOf(paragraphs[i]) != kFormatTableHead)
        ++i;
    for (++i; i < paragraphs.size() && paragraphs[i].contains(u'\t'); ++i) {
        const QStringList cells = cellsOf(paragraphs[i]);
        rows.append({cells.value(0), cells.value(1), cells.value(2), cells.mid(3).join(u' ')});
    }
    return rows;
}

// Every format the program knows, by its settings number.
QList<int> programFormatNumbers()
{
    QList<int> numbers;
    for (int number = 0; number < 100; ++number) {
        if (kolvanto::route::formatNumbered(number))
            numbers << number;
    }
    return numbers;
}

std::string helpText()
{
    std::ostringstream out;
    std::ostringstream err;
    const kolvanto::cli::ParsedCommandLine parsed = kolvanto::cli::parseCommandLine({"--help"}, out, err);
    if (parsed.options || parsed.exitStatus != 0)
        qFatal("--help did not print the help: %s", err.str().c_str());
    return out.str();
}

// Each option of the converter's --help as the manual writes it: "-f, --format FORMAT".
QStringList helpOptions(const QString& help)
{
    static const QRegularExpression optionLine(QStringLiteral("^  (-\\S+)(?: (\\S.*?))?(?:  |$)"));
    QStringList options;
    bool inOptions = false;
    for (const QString& line : help.split(u'\n')) {
        if (line == QStringLiteral("Optionen:")) {
            inOptions = true;
            continue;
        }
        if (!inOptions)
            continue;
        if (line.trimmed().isEmpty())
            break;
        const QRegularExpressionMatch match = optionLine.match(line);
        if (!match.hasMatch())
            continue; // a description's further line
        QString value = match.captured(2);
        if (value.endsWith(QStringLiteral(" ...")))
            value.chop(4); // CLI11's mark of an option that may be repeated
        options << match.captured(1).split(u',').join(QStringLiteral(", ")) +
                       (value.isEmpty() ? QString() : u' ' + value);
    }
    return options;
}

// The manual's option list: the bullets after the usage line, each up to its first ": ".
QStringList manualOptions(const QStringList& paragraphs)
{
    QStringList options;
    qsizetype i = paragraphs.indexOf(kUsageLine);
    if (i < 0)
        return options;
    for (++i; i < paragraphs.size() && paragraphs[i].startsWith(kBullet); ++i) {
        const QString item = paragraphs[i].mid(kBullet.size()).trimmed();
        options << item.left(item.indexOf(QStringLiteral(": ")));
    }
    return options;
}

QStringList missingFrom(const QStringList& list, const QStringList& others)
{
    QStringList missing;
    for (const QString& item : others) {
        if (!list.contains(item))
            missing << item;
    }
    return missing;
}

} // namespace

// The manual against the program: its overview of the output formats against the formats the
// program knows (their numbers, the converter's names, the extensions and the window's menu),
// and its list of the converter's options and exit statuses against what --help prints.
class ManualTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void formatTableListsEveryFormat();
    void formatRowsAgreeWithTheConverter();
    void formatRowsAgreeWithTheWindowsMenu();
    void optionListMatchesTheHelp();
    void exitStatusesOfTheHelpAreExplained();

private:
    QStringList m_paragraphs;
    QList<ManualFormat> m_formats;
};

void ManualTest::initTestCase()
{
    m_paragraphs = manualParagraphs();
    m_formats = manualFormats(m_paragraphs);
    QVERIFY2(!m_formats.isEmpty(), "The manual has no format table headed " + kFormatTableHead.join(u'|').toUtf8());
}

void ManualTest::formatTableListsEveryFormat()
{
    QStringList documented;
    for (const ManualFormat& format : m_formats)
        documented << format.number;
    QStringList known;
    for (int number : programFormatNumbers())
        known << QString::number(number);
    QCOMPARE(documented, known);
}

// The converter takes each row's name for its format and gives its files the row's extension.
void ManualTest::formatRowsAgreeWithTheConverter()
{
    for (const ManualFormat& row : m_formats) {
        const kolvanto::route::FormatRow* format = kolvanto::route::formatNumbered(row.number.toInt());
        QVERIFY2(format, qPrintable(row.number));
        std::ostringstream out;
        std::ostringstream err;
        const kolvanto::cli::ParsedCommandLine parsed =
            kolvanto::cli::parseCommandLine({"-f", row.converterName.toStdString(), "tour1.txt"}, out, err);
        QVERIFY2(parsed.options, qPrintable(row.converterName + u' ' + QString::fromStdString(err.str())));
        QCOMPARE(parsed.options->format, std::optional(format->id()));
        QCOMPARE(QString::fromStdString(kolvanto::cli::routeFileName("tour1.txt", *format)),
                 QStringLiteral("tour1") + row.extension);
    }
}

// Each row names the menu item that selects its format, and the format's own part of the manual
// is headed by that item with the extension.
void ManualTest::formatRowsAgreeWithTheWindowsMenu()
{
    kolvanto::test::WindowFixture window;
    window.create();
    const auto* menu = window.get<QMenu>("Ausgabeformat1");
    QList<QAction*> items;
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator())
            items << item;
    }
    QCOMPARE(items.size(), programFormatNumbers().size());
    for (const ManualFormat& row : m_formats) {
        window.form->formatMenu().selectFormatItem(row.number.toInt());
        QStringList checked;
        for (const QAction* item : items) {
            if (item->isChecked())
                checked << item->text().remove(u'&');
        }
        QCOMPARE(checked, QStringList{row.menuItem});
        const QString heading = row.menuItem + QStringLiteral(" (") + row.extension + u')';
        QVERIFY2(m_paragraphs.contains(heading), qPrintable(heading));
    }
}

void ManualTest::optionListMatchesTheHelp()
{
    const QStringList program = helpOptions(QString::fromStdString(helpText()));
    QVERIFY2(program.size() >= 10, qPrintable(program.join(u'|')));
    const QStringList manual = manualOptions(m_paragraphs);
    QVERIFY2(
        missingFrom(manual, program).isEmpty(),
        qPrintable(QStringLiteral("not in the manual: ") + missingFrom(manual, program).join(QStringLiteral(" | "))));
    QVERIFY2(missingFrom(program, manual).isEmpty(),
             qPrintable(QStringLiteral("not in --help: ") + missingFrom(program, manual).join(QStringLiteral(" | "))));
    QCOMPARE(manual.size(), program.size());
}

void ManualTest::exitStatusesOfTheHelpAreExplained()
{
    static const QRegularExpression helpStatus(QStringLiteral("(?:Rückgabewerte:|,)\\s+(\\d+) "));
    static const QRegularExpression manualStatus(QStringLiteral("(?:^Rückgabewerte:|;)\\s+(\\d+) "));
    const QString help = QString::fromStdString(helpText());
    const QString footer = help.mid(help.indexOf(kStatusLead));
    QStringList programStatuses;
    for (const QRegularExpressionMatch& match : helpStatus.globalMatch(footer))
        programStatuses << match.captured(1);
    QVERIFY2(programStatuses.size() >= 5, qPrintable(footer));

    const auto paragraph = std::find_if(m_paragraphs.begin(), m_paragraphs.end(),
                                        [](const QString& p) { return p.startsWith(kStatusLead); });
    QVERIFY2(paragraph != m_paragraphs.end(), "The manual has no paragraph beginning with Rückgabewerte:");
    QStringList manualStatuses;
    for (const QRegularExpressionMatch& match : manualStatus.globalMatch(*paragraph))
        manualStatuses << match.captured(1);
    QVERIFY2(missingFrom(manualStatuses, programStatuses).isEmpty(),
             qPrintable(missingFrom(manualStatuses, programStatuses).join(u' ')));
}

QTEST_MAIN(ManualTest)
#include "tst_Manual.moc"
