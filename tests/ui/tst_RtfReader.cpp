/*
 * Tests RtfReader by reading RTF into a QTextDocument and then asking that document for its text,
 * formats and pictures. Most text cases are table rows that pass through textOf, while format
 * cases read a document once and look up single words with formatOf and blockOf. Further tests
 * feed the reader damaged, deeply nested, cut or random input and check that it finishes within
 * its limits. The last ones read what external converters produce and are skipped where a
 * converter gives no output.
 */
#include "ui/help/RtfReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <iterator>

#include "ui/help/RtfPicture.h"

using kolvanto::ui::RtfReader;

namespace {

// Found relative to this source file's path at build time, so the source tree has to be there when
// the test runs.
QString fixturePath(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("fixtures/rtf/") + name);
}

// A file that cannot be opened gives an empty array; callers notice it by checking for emptiness
// or because read() then returns false.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The document's text with "\n" between paragraphs; line breaks inside one stay U+2028.
QString rawText(const QTextDocument& doc)
{
    // toPlainText would turn U+2028 into "\n" and a no-break space into a blank. The raw text
    // keeps both, so the rows for \line and \~ can tell them apart.
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString textOf(const QByteArray& rtf)
{
    QTextDocument doc;
    kolvanto::ui::RtfReader::read(rtf, doc);
    return rawText(doc);
}

// Format of the first character of the first occurrence of needle; fails the test when absent.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& needle)
{
    // The search ignores case and takes the first match, so a needle must not occur earlier in the
    // text, not even in another case or inside a longer word.
    const QTextCursor found = doc.find(needle);
    if (found.isNull()) {
        qWarning("'%s' not in the document", qPrintable(needle));
        return {};
    }
    // QTextCursor takes only a non-const document; this cursor is used for reading alone.
    QTextCursor at(const_cast<QTextDocument*>(&doc));
    // A cursor reports the format of the character before it, so it is put one past the start of
    // the match to get the first character's format.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// Gives the format of the paragraph that holds the first match, and a default format when there is
// none. Its search ignores case too.
QTextBlockFormat blockOf(const QTextDocument& doc, const QString& needle)
{
    const QTextCursor found = doc.find(needle);
    return found.isNull() ? QTextBlockFormat() : found.block().blockFormat();
}

// Runs a converter from another program; empty when it is missing or fails.
QByteArray runConverter(const QString& program, const QStringList& args, const QString& output)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return {};
    QProcess process;
    // Whatever the converter writes under a relative name lands next to the output, in the
    // caller's temporary folder.
    process.setWorkingDirectory(QFileInfo(output).absolutePath());
    process.start(exe, args);
    // False both when the program did not start and when it takes longer than a minute. In the
    // latter case the QProcess destructor ends it.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return readFile(output);
}

} // namespace

// QTest runs the private slots in the order of their declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void recognisesRtf_data();
    void recognisesRtf();
    void readsText_data();
    void readsText();
    void keepsWhatItCanOfBrokenInput_data();
    void keepsWhatItCanOfBrokenInput();
    void leavesNonRtfToThePlainTextPath();
    void decodesPlainText_data();
    void decodesPlainText();
    void readsWordProcessorFixture();
    void formatsCharacters();
    void scopesFormattingToGroups();
    void clampsFontSizes();
    void appliesFonts();
    void formatsParagraphs();
    void boundsGroupNesting();
    void showsPngAndJpegPictures();
    void boundsThePicturesOfAHostileManual();
    void pictureBudgetBoundsCountAndSize();
    void survivesEveryTruncation();
    void survivesRandomBytes();
    void readsEnscriptListing();
    void readsEnscriptHighlighting();
    void readsLatex2rtfDocument();
};

// Only white space may come before the signature, whose five characters {\rtf must be complete and
// in lower case. A version number is not needed.
void TestRtfReader::recognisesRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rtf1") << QByteArray("{\\rtf1\\ansi x}") << true;
    QTest::newRow("without version") << QByteArray("{\\rtf x}") << true;
    QTest::newRow("after blank lines") << QByteArray("\r\n \t{\\rtf1 x}") << true;
    QTest::newRow("just the start") << QByteArray("{\\rtf") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("plain text") << QByteArray("Hallo {\\rtf1}") << false;
    QTest::newRow("cut start") << QByteArray("{\\rt") << false;
    QTest::newRow("group of another kind") << QByteArray("{\\pict}") << false;
    QTest::newRow("upper case") << QByteArray("{\\RTF1 x}") << false;
}

void TestRtfReader::recognisesRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, rtf);
    QCOMPARE(kolvanto::ui::RtfReader::isRtf(data), rtf);
}

void TestRtfReader::readsText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 Hallo\\par Welt}") << QStringLiteral("Hallo\nWelt");
    // \par ends a paragraph and does not start one, so a last \par leaves no empty line behind. In
    // the next row the second \par ends a paragraph without text, which is kept.
    QTest::newRow("final par adds no empty paragraph") << QByteArray("{\\rtf1 A\\par}") << QStringLiteral("A");
    QTest::newRow("empty paragraph kept") << QByteArray("{\\rtf1 A\\par\\par B}") << QStringLiteral("A\n\nB");
    QTest::newRow("sect and page end paragraphs")
        << QByteArray("{\\rtf1 A\\sect B\\page C}") << QStringLiteral("A\nB\nC");
    // In the C++ literal this is one backslash followed by a real line feed. Without the
    // backslash, as in the next row, a line feed means nothing.
    QTest::newRow("backslash line break is par") << QByteArray("{\\rtf1 A\\\nB}") << QStringLiteral("A\nB");
    QTest::newRow("raw line breaks are nothing") << QByteArray("{\\rtf1 A\r\nB\nC}") << QStringLiteral("ABC");
    QTest::newRow("line break") << QByteArray("{\\rtf1 A\\line B}") << QStringLiteral("A\u2028B");
    QTest::newRow("tabs") << QByteArray("{\\rtf1 A\\tab B\tC}") << QStringLiteral("A\tB\tC");
    // The first blank only ends the control word and is swallowed; the second is text.
    QTest::newRow("one blank ends a word") << QByteArray("{\\rtf1 \\b  two}") << QStringLiteral(" two");
    QTest::newRow("digit ends a word's parameter") << QByteArray("{\\rtf1 \\fs20 1}") << QStringLiteral("1");
    // A minus belongs to the control word only when a digit follows it.
    QTest::newRow("minus without digits is text") << QByteArray("{\\rtf1 \\b-x}") << QStringLiteral("-x");
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\{a\\} \\\\}") << QStringLiteral("{a} \\");
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_}")
        << QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0\u2011");
    QTest::newRow("optional hyphen shows nothing") << QByteArray("{\\rtf1 Trenn\\-bar}") << QStringLiteral("Trennbar");
    // The bytes 80, 84 and 93 are printable in Windows-1252 but control codes in Latin-1, so they
    // show which of the two is used.
    QTest::newRow("hex in Windows-1252") << QByteArray("{\\rtf1 \\'e4\\'f6\\'fc\\'df\\'c4\\'80\\'84\\'93}")
                                         << QStringLiteral("äöüßÄ€„“");
    QTest::newRow("hex upper case digits") << QByteArray("{\\rtf1 \\'E4\\'D6}") << QStringLiteral("äÖ");
    // The literal is split because \xdf followed by e would be read as one longer hex escape. The
    // same split recurs wherever an e follows such a byte.
    QTest::newRow("raw 8-bit bytes in Windows-1252") << QByteArray("{\\rtf1 Gr\xfc\xdf"
                                                                   "e \x80}")
                                                     << QStringLiteral("Grüße €");
    QTest::newRow("unicode with one fallback") << QByteArray("{\\rtf1 \\u8364?x}") << QStringLiteral("€x");
    // The hex escape counts as one character of the substitute, although it takes four bytes.
    QTest::newRow("unicode fallback as hex") << QByteArray("{\\rtf1 \\u8364\\'80x}") << QStringLiteral("€x");
    // RTF writes the parameter as a signed 16-bit number: -3913 + 65536 = 61623, which is 0xF0B7.
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("unicode without fallback") << QByteArray("{\\rtf1 \\uc0\\u8364 x}") << QStringLiteral("€x");
    QTest::newRow("two-character fallback") << QByteArray("{\\rtf1 \\uc2\\u8364 EUx}") << QStringLiteral("€x");
    // The length 2 set inside the group is dropped at its closing brace, so outside only the
    // question mark is skipped.
    QTest::newRow("fallback length ends with its group")
        << QByteArray("{\\rtf1 {\\uc2\\u8364 EU}\\u8364?x}") << QStringLiteral("€€x");
    // Three characters would be due, but the brace ends the skipping at once, so both x and y are
    // shown.
    QTest::newRow("fallback stops at a brace") << QByteArray("{\\rtf1 \\uc3\\u8364{x}y}") << QStringLiteral("€xy");
    // -10179 and -8704 are 0xD83D and 0xDE00, which make U+1F600 together. The halves have to find
    // each other across the skipped question mark between them.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QStringLiteral("😀");
    QTest::newRow("lone high surrogate dropped") << QByteArray("{\\rtf1 \\u-10179?x}") << QStringLiteral("x");
    QTest::newRow("lone low surrogate dropped") << QByteArray("{\\rtf1 \\u-8704?x}") << QStringLiteral("x");
    QTest::newRow("font table skipped") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}x}")
                                        << QStringLiteral("x");
    QTest::newRow("colour table skipped")
        << QByteArray("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}x}") << QStringLiteral("x");
    QTest::newRow("style sheet skipped") << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}x}") << QStringLiteral("x");
    QTest::newRow("info skipped") << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}x}") << QStringLiteral("x");
    QTest::newRow("picture skipped") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47}b}") << QStringLiteral("ab");
    // \* marks a group that a reader may drop when it does not know the word. The row "unknown
    // group's text shown" has no such mark, and there the text stays.
    QTest::newRow("starred group skipped with its children")
        << QByteArray("{\\rtf1 a{\\*\\unknown x{y}z}b}") << QStringLiteral("ab");
    QTest::newRow("headers and footers skipped")
        << QByteArray("{\\rtf1{\\header H\\par}{\\footer F}x}") << QStringLiteral("x");
    QTest::newRow("unknown group's text shown") << QByteArray("{\\rtf1 a{\\unknownword b}c}") << QStringLiteral("abc");
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}}") << QStringLiteral("Link");
    QTest::newRow("old unstarred field instruction")
        << QByteArray("{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt 3}}}") << QStringLiteral("3");
    // Exactly the three bytes "}{}" after the blank are data. Read as braces they would upset the
    // nesting, and the b after the group would be lost or misplaced.
    QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\*\\blob\\bin3 }{}}b}") << QStringLiteral("ab");
    // Hiding ends in two ways, with the group that set it and with \v0.
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v b}c\\v d\\v0 e}") << QStringLiteral("ace");
    // Each \cell leaves a tab, the last one of a row included, and \row ends the paragraph.
    QTest::newRow("table cells and rows")
        << QByteArray("{\\rtf1\\trowd A\\cell B\\cell\\row C}") << QStringLiteral("A\tB\t\nC");
    QTest::newRow("text after the document's end") << QByteArray("{\\rtf1 a}b") << QStringLiteral("a");
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    QTest::newRow("control characters dropped")
        << QByteArray("{\\rtf1 a\x01\x7f\\u1?\\u127?b}") << QStringLiteral("ab");
}

void TestRtfReader::readsText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(textOf(rtf), text);
}

void TestRtfReader::keepsWhatItCanOfBrokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("no closing brace") << QByteArray("{\\rtf1 abc") << QStringLiteral("abc");
    QTest::newRow("cut in a control word") << QByteArray("{\\rtf1 abc\\pa") << QStringLiteral("abc");
    QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 abc\\") << QStringLiteral("abc");
    QTest::newRow("cut in a hex escape") << QByteArray("{\\rtf1 a\\'e") << QStringLiteral("a");
    QTest::newRow("cut before a hex escape") << QByteArray("{\\rtf1 a\\'") << QStringLiteral("a");
    // Only the \' is dropped; the two characters that are no hex digits stay as text.
    QTest::newRow("bad hex digits") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
    QTest::newRow("cut in an open group") << QByteArray("{\\rtf1 a{\\b b{\\i c") << QStringLiteral("abc");
    QTest::newRow("cut in a skipped group") << QByteArray("{\\rtf1 a{\\fonttbl{\\f0 Arial") << QStringLiteral("a");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}b") << QStringLiteral("a");
    // Without a number there is no character and so no substitute either: the blank ends the word
    // and b is kept.
    QTest::newRow("unicode without a number") << QByteArray("{\\rtf1 a\\u b}") << QStringLiteral("ab");
    // The number gives no character, yet its substitute is still skipped, otherwise the question
    // mark would show. The next row expects the same for zero.
    QTest::newRow("unicode out of range") << QByteArray("{\\rtf1 a\\u99999999999?b}") << QStringLiteral("ab");
    QTest::newRow("unicode zero") << QByteArray("{\\rtf1 a\\u0?b}") << QStringLiteral("ab");
    QTest::newRow("unicode cut before its fallback") << QByteArray("{\\rtf1 a\\u8364") << QStringLiteral("a€");
    // The letters a to p are missing, which are 16, so a larger length is held at 16 and the text
    // goes on with q.
    QTest::newRow("huge fallback length")
        << QByteArray("{\\rtf1 \\uc999999\\u8364 abcdefghijklmnopqrstuvwxyz}") << QStringLiteral("€qrstuvwxyz");
    QTest::newRow("binary longer than the file") << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << QStringLiteral("a");
    // A negative length counts as no data, so the text after it is read as usual.
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    // The whole run of 5000 letters must vanish as one control word, without a remainder spilling
    // into the text.
    QTest::newRow("overlong control word")
        << (QByteArray("{\\rtf1 a\\") + QByteArray(5000, 'x') + " b}") << QStringLiteral("ab");
    QTest::newRow("overlong parameter") << (QByteArray("{\\rtf1 a\\fs") + QByteArray(5000, '9') + " b}")
                                        << QStringLiteral("ab");
    // The length is given because the literal holds NUL bytes, at the first of which the
    // constructor would otherwise stop.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b\0}", 12) << QStringLiteral("ab");
    QTest::newRow("colour table without semicolons") << QByteArray("{\\rtf1{\\colortbl\\red9 x") << QString();
    QTest::newRow("hidden to the end") << QByteArray("{\\rtf1 a\\v b") << QStringLiteral("a");
}

void TestRtfReader::keepsWhatItCanOfBrokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(textOf(rtf), text);
}

// read() refuses data without the signature and must leave the document untouched, so that a
// caller can still treat the data as plain text. readRichOrPlain makes that choice itself.
void TestRtfReader::leavesNonRtfToThePlainTextPath()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("vorher"));
    const QByteArray plain("Zeile {1}\r\nZeile \\par 2\n");
    QVERIFY(!kolvanto::ui::RtfReader::read(plain, doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("vorher"));

    kolvanto::ui::RtfReader::readRichOrPlain(plain, doc);
    // Braces and backslashes stay as they are on this path; only the \r\n becomes a single line
    // end.
    QCOMPARE(doc.toPlainText(), QStringLiteral("Zeile {1}\nZeile \\par 2\n"));

    kolvanto::ui::RtfReader::readRichOrPlain("{\\rtf1 reich}", doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("reich"));
}

// Data that is valid UTF-8 is taken as such, anything else as Windows-1252.
void TestRtfReader::decodesPlainText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("abc") << QStringLiteral("abc");
    QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                         "e \xe2\x82\xac")
                           << QStringLiteral("Grüße €");
    QTest::newRow("utf-8 with byte order mark") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("x");
    QTest::newRow("windows-1252") << QByteArray("Gr\xfc\xdf"
                                                "e \x80 \x84\x93")
                                  << QStringLiteral("Grüße € „“");
    // C3 opens a two-byte UTF-8 sequence that never gets its second byte. The data is therefore
    // not UTF-8, and in Windows-1252 the byte is Ã.
    QTest::newRow("cut utf-8 is windows-1252") << QByteArray("a\xc3") << QStringLiteral("aÃ");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestRtfReader::decodesPlainText()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QCOMPARE(kolvanto::ui::RtfReader::decodePlainText(data), text);
}

void TestRtfReader::readsWordProcessorFixture()
{
    const QByteArray rtf = readFile(fixturePath(QStringLiteral("word-processor.rtf")));
    const QByteArray expected = readFile(fixturePath(QStringLiteral("word-processor.txt")));
    // Without this, two missing fixtures would compare as equal empty texts and the test would
    // pass.
    QVERIFY(!rtf.isEmpty() && !expected.isEmpty());
    QCOMPARE(textOf(rtf), QString::fromUtf8(expected));
}

void TestRtfReader::formatsCharacters()
{
    QTextDocument doc;
    QVERIFY(kolvanto::ui::RtfReader::read(readFile(fixturePath(QStringLiteral("word-processor.rtf"))), doc));

    const QTextCharFormat heading = formatOf(doc, QStringLiteral("berschrift"));
    QCOMPARE(heading.fontWeight(), int(QFont::Bold));
    QCOMPARE(heading.fontPointSize(), 16.0);

    const QTextCharFormat plain = formatOf(doc, QStringLiteral("Grüße"));
    QCOMPARE(plain.fontWeight(), int(QFont::Normal));
    QCOMPARE(plain.fontPointSize(), 10.0);
    QVERIFY(!plain.fontItalic() && !plain.fontUnderline() && !plain.fontStrikeOut());

    QVERIFY(formatOf(doc, QStringLiteral("kursiv")).fontItalic());
    QVERIFY(formatOf(doc, QStringLiteral("unterstrichen")).fontUnderline());
    // The needle starts with the blank, so it is the blank's own format that is checked.
    QVERIFY(!formatOf(doc, QStringLiteral(" und")).fontUnderline());
    QVERIFY(formatOf(doc, QStringLiteral("durchgestrichen")).fontStrikeOut());

    QCOMPARE(formatOf(doc, QStringLiteral("Rot")).foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat blue = formatOf(doc, QStringLiteral("Blau auf"));
    QCOMPARE(blue.foreground().color(), QColor(0, 0, 255));
    QCOMPARE(blue.background().color(), QColor(0, 128, 0));
    // The default colour is no colour property at all, not black, which leaves the choice to the
    // view.
    QVERIFY(!formatOf(doc, QStringLiteral("Standard")).hasProperty(QTextFormat::ForegroundBrush));

    const QTextCharFormat link = formatOf(doc, QStringLiteral("Verweis"));
    QVERIFY(link.fontUnderline());
    QCOMPARE(link.foreground().color(), QColor(0, 0, 255));
}

void TestRtfReader::scopesFormattingToGroups()
{
    QTextDocument doc;
    // The first semicolon closes an empty entry 0, the default colour, so \cf1 is the blue that
    // follows. Index 7 is past the end.
    kolvanto::ui::RtfReader::read("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}"
                                  "{\\b\\i\\ul\\cf1\\fs40 in}out \\b\\i fett\\plain rein \\cf7 ohne}",
                                  doc);
    // Also part of "rein" further on, but the search takes the first match, the one in the group.
    const QTextCharFormat in = formatOf(doc, QStringLiteral("in"));
    QVERIFY(in.fontWeight() == QFont::Bold && in.fontItalic() && in.fontUnderline());
    // \fs counts half points, so \fs40 is 20 points.
    QCOMPARE(in.fontPointSize(), 20.0);
    QCOMPARE(in.foreground().color(), QColor(0, 0, 255));

    const QTextCharFormat out = formatOf(doc, QStringLiteral("out"));
    QVERIFY(out.fontWeight() == QFont::Normal && !out.fontItalic() && !out.fontUnderline());
    // Nothing outside the group sets a size, so this is the reader's own default of 12 points.
    QCOMPARE(out.fontPointSize(), 12.0);
    QVERIFY(!out.hasProperty(QTextFormat::ForegroundBrush));

    QVERIFY(formatOf(doc, QStringLiteral("fett")).fontItalic());
    // Bold and italic were switched on outside any group here, so only \plain can have ended them.
    const QTextCharFormat reset = formatOf(doc, QStringLiteral("rein"));
    QVERIFY(reset.fontWeight() == QFont::Normal && !reset.fontItalic());
    // A colour index past the table's end is the default colour.
    QVERIFY(!formatOf(doc, QStringLiteral("ohne")).hasProperty(QTextFormat::ForegroundBrush));
}

void TestRtfReader::clampsFontSizes()
{
    QTextDocument doc;
    // Sizes of zero or less are ignored and the 15 points of \fs30 stay in force. The other two
    // are held within limits: 100000 half points come down to 200 points, and the half point of
    // \fs1 goes up to 1.
    kolvanto::ui::RtfReader::read("{\\rtf1\\fs30 a\\fs0 b\\fs-8 c\\fs100000 d\\fs1 e}", doc);
    QCOMPARE(formatOf(doc, QStringLiteral("a")).fontPointSize(), 15.0);
    QCOMPARE(formatOf(doc, QStringLiteral("b")).fontPointSize(), 15.0);
    QCOMPARE(formatOf(doc, QStringLiteral("c")).fontPointSize(), 15.0);
    QCOMPARE(formatOf(doc, QStringLiteral("d")).fontPointSize(), 200.0);
    QCOMPARE(formatOf(doc, QStringLiteral("e")).fontPointSize(), 1.0);
}

void TestRtfReader::appliesFonts()
{
    QTextDocument doc;
    // The font table mixes the forms a reader meets: plain entries, one with inner groups that are
    // not part of its name and with hex escapes in it, and one without a group of its own.
    kolvanto::ui::RtfReader::read(
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}"
        "{\\f2\\froman{\\*\\panose 0}{\\falt Times}Gr\\'fc\\'dfe Serif;}\\f3\\fnil Ohne Gruppe;}"
        "a\\f1 b\\plain c{\\f2 d}{\\f3 e}{\\f9 x}}",
        doc);
    QCOMPARE(rawText(doc), QStringLiteral("abcdex"));
    QCOMPARE(formatOf(doc, QStringLiteral("a")).fontFamilies().toStringList(), QStringList{"Arial"});
    const QTextCharFormat mono = formatOf(doc, QStringLiteral("b"));
    QCOMPARE(mono.fontFamilies().toStringList(), QStringList{"Courier New"});
    // Follows from \fmodern in the table entry, not from the font's name.
    QVERIFY(mono.fontFixedPitch());
    QCOMPARE(mono.fontStyleHint(), QFont::TypeWriter);
    // \plain goes back to the font that \deff0 names.
    QCOMPARE(formatOf(doc, QStringLiteral("c")).fontFamilies().toStringList(), QStringList{"Arial"});
    QVERIFY(!formatOf(doc, QStringLiteral("c")).fontFixedPitch());
    QCOMPARE(formatOf(doc, QStringLiteral("d")).fontFamilies().toStringList(), QStringList{"Grüße Serif"});
    QCOMPARE(formatOf(doc, QStringLiteral("d")).fontStyleHint(), QFont::Serif);
    QCOMPARE(formatOf(doc, QStringLiteral("e")).fontFamilies().toStringList(), QStringList{"Ohne Gruppe"});
    // A number the table does not hold leaves the family to the view.
    QVERIFY(!formatOf(doc, QStringLiteral("x")).hasProperty(QTextFormat::FontFamilies));
}

void TestRtfReader::formatsParagraphs()
{
    QTextDocument doc;
    QVERIFY(kolvanto::ui::RtfReader::read(readFile(fixturePath(QStringLiteral("word-processor.rtf"))), doc));

    QCOMPARE(blockOf(doc, QStringLiteral("berschrift")).alignment(), Qt::AlignHCenter);
    const QTextBlockFormat indented = blockOf(doc, QStringLiteral("Grüße"));
    QCOMPARE(indented.alignment(), Qt::AlignLeft);
    // Twips become pixels at 96 to the inch: 1440 / 96 = 15 twips a pixel, so 720 / 15 = 48.
    QCOMPARE(indented.leftMargin(), 48.0);  // \li720
    QCOMPARE(indented.textIndent(), -24.0); // \fi-360
    // A space of 200 twips, left as a fraction of about 13.3 pixels and not rounded.
    QCOMPARE(indented.bottomMargin(), 200.0 / 15.0);
    const QTextBlockFormat reset = blockOf(doc, QStringLiteral("Rot"));
    QCOMPARE(reset.leftMargin(), 0.0);
    QCOMPARE(reset.textIndent(), 0.0);
    QCOMPARE(blockOf(doc, QStringLiteral("Rechts")).alignment(), Qt::AlignRight);
    QCOMPARE(blockOf(doc, QStringLiteral("Blocksatz")).alignment(), Qt::AlignJustify);

    // A paragraph takes the properties in force at its end; \pard alone resets them.
    kolvanto::ui::RtfReader::read("{\\rtf1 \\qc A\\par B\\par\\pard C\\ri1440\\sb30\\par}", doc);
    // The same document is read into again, so the earlier text must be gone for the search to
    // find the right A.
    QCOMPARE(blockOf(doc, QStringLiteral("A")).alignment(), Qt::AlignHCenter);
    QCOMPARE(blockOf(doc, QStringLiteral("B")).alignment(), Qt::AlignHCenter);
    const QTextBlockFormat c = blockOf(doc, QStringLiteral("C"));
    QCOMPARE(c.alignment(), Qt::AlignLeft);
    // 1440 / 15 = 96 on the right, and 30 / 15 = 2 above.
    QCOMPARE(c.rightMargin(), 96.0);
    QCOMPARE(c.topMargin(), 2.0);

    kolvanto::ui::RtfReader::read("{\\rtf1\\li99999999 far}", doc);
    // Huge indents are held at 31680 twips, which is 22 inches or 2112 pixels.
    QCOMPARE(blockOf(doc, QStringLiteral("far")).leftMargin(), 31680 / 15.0);
}

void TestRtfReader::boundsGroupNesting()
{
    const int tooDeep = 100000;
    const QByteArray deep = "{\\rtf1 a" + QByteArray(tooDeep, '{') + "tief" + QByteArray(tooDeep, '}') + "b}";
    // The text beyond the depth limit is dropped. The b after it still appears only if the closing
    // braces are matched against all the opening ones, dropped levels included.
    QCOMPARE(textOf(deep), QStringLiteral("ab"));

    // Together with the outer group the text sits at kMaxGroupDepth - 1, still within the limit.
    const int allowed = kolvanto::ui::RtfReader::kMaxGroupDepth - 2;
    const QByteArray nested = "{\\rtf1 a" + QByteArray(allowed, '{') + "\\b tief" + QByteArray(allowed, '}') + "b}";
    QTextDocument doc;
    kolvanto::ui::RtfReader::read(nested, doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("atiefb"));
    QCOMPARE(formatOf(doc, QStringLiteral("tief")).fontWeight(), int(QFont::Bold));
    // The bold set in the innermost group must not leak out through all the closing braces.
    QCOMPARE(formatOf(doc, QStringLiteral("b")).fontWeight(), int(QFont::Normal));

    // A skipped group past the limit leaves the groups below it alone.
    const QByteArray starred = "{\\rtf1 " + QByteArray(allowed + 1, '{') + QByteArray(5, '{') + "\\*\\x y" +
                               QByteArray(5, '}') + "z" + QByteArray(allowed + 1, '}') + "}";
    // With the outer group, z sits exactly at kMaxGroupDepth. The five levels inside it are past
    // the limit, and skipping the starred group there must not hide z.
    QCOMPARE(textOf(starred), QStringLiteral("z"));

    // Never closed: read to the end without state for every level.
    QCOMPARE(textOf("{\\rtf1 x" + QByteArray(tooDeep, '{')), QStringLiteral("x"));
}

// The pictures of a document as the reader placed them: the image of each and the size it is shown at.
struct PlacedPicture {
    // The decoded pixels as the document stores them.
    QImage image;
    // The size in the layout, which may differ from that of the image.
    QSizeF size;
};
// Walks all paragraphs and their fragments, as a picture in a QTextDocument is a character whose
// format names an image.
static QList<PlacedPicture> picturesOf(const QTextDocument& doc)
{
    QList<PlacedPicture> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Text fragments give an invalid image format and are passed over.
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            // The format holds only a name; the pixels are among the document's resources under
            // that name.
            const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            pictures.append({image, QSizeF(format.width(), format.height())});
        }
    return pictures;
}

void TestRtfReader::showsPngAndJpegPictures()
{
    // Unequal sides make swapped width and height show up in the size checks below.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const QByteArray hex = png.toHex();
    // Split across lines as writers do.
    const QByteArray wrapped = hex.left(20) + "\r\n" + hex.mid(20);

    QTextDocument doc;
    RtfReader::read("{\\rtf1 vor {\\pict\\pngblip\\picw4\\pich3\\picwgoal1500\\pichgoal600 " + wrapped + "} nach}",
                    doc);
    QList<PlacedPicture> pictures = picturesOf(doc);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].image.size(), QSize(4, 3));
    QCOMPARE(pictures[0].image.pixelColor(0, 0), QColor(Qt::red));
    // At 15 twips a pixel the goal size decides, and not the 4 by 3 pixels of the image.
    QCOMPARE(pictures[0].size, QSizeF(100, 40)); // 1500 and 600 twips
    // U+FFFC is the character that stands for a picture in the text of a document.
    QCOMPARE(doc.toPlainText(), QStringLiteral("vor \uFFFC nach"));

    // Word's pair: the PNG in \shppict shown, the metafile in \nonshppict passed over; \bin bytes.
    RtfReader::read("{\\rtf1 {\\*\\shppict{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png +
                        "}}{\\nonshppict{\\pict\\wmetafile8 0102}}x}",
                    doc);
    pictures = picturesOf(doc);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].size, QSizeF(4, 3)); // its own size without a goal
    QCOMPARE(doc.toPlainText(), QStringLiteral("\uFFFCx"));

    // Kinds it does not know and broken data show nothing, and no hex digits as text.
    for (const QByteArray& rtf :
         {QByteArray("{\\rtf1 a{\\pict\\wmetafile8 0102abcd}b}"), QByteArray("{\\rtf1 a{\\pict\\pngblip 0102abcd}b}"),
          QByteArray("{\\rtf1 a{\\pict\\jpegblip}b}")}) {
        // Each read replaces the document, so a picture left from the previous one would fail the
        // next check.
        RtfReader::read(rtf, doc);
        QVERIFY(picturesOf(doc).isEmpty());
        QCOMPARE(doc.toPlainText(), QStringLiteral("ab"));
    }
}

// A damaged or hostile manual cannot hold up the window that lays it out: a picture whose header
// claims 400 million pixels is passed over without being unpacked, of ten pictures of 3.8 million
// pixels only as many as the budget of all pictures holds, of the 300 small ones after them only as
// many as make up the bound of pictures in all; the text around them is all there.
void TestRtfReader::boundsThePicturesOfAHostileManual()
{
    using kolvanto::ui::rtf::RtfPictureBudget;
    QTextDocument doc;
    QVERIFY(RtfReader::read(readFile(fixturePath(QStringLiteral("hostile-pictures.rtf"))), doc));
    const QList<PlacedPicture> pictures = picturesOf(doc);
    // Reaching the full number shows that the small pictures were still taken after large ones had
    // been refused.
    QCOMPARE(pictures.size(), RtfPictureBudget::kMaxPictures);
    qsizetype large = 0;
    for (const PlacedPicture& picture : pictures) {
        // The fixture's admissible pictures have just these two sizes; any other means that the
        // oversized one came through.
        QVERIFY(picture.image.size() == QSize(1900, 2000) || picture.image.size() == QSize(2, 2));
        large += picture.image.width() == 1900 ? 1 : 0;
    }
    // Integer division gives the number of whole pictures of 3,800,000 pixels that fit into the
    // budget.
    QCOMPARE(large, RtfPictureBudget::kMaxTotalPixels / (1900 * 2000));
    const QString text = doc.toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Eine besch\u00E4digte Anleitung")));
    QVERIFY(text.contains(QStringLiteral("Ende der Anleitung")));
}

// The budget's own bounds, each on its own.
void TestRtfReader::pictureBudgetBoundsCountAndSize()
{
    using kolvanto::ui::rtf::RtfPictureBudget;
    RtfPictureBudget budget;
    // A default QSize is -1 by -1, which stands for a size that could not be determined.
    QVERIFY(!budget.admit(QSize()));
    QVERIFY(!budget.admit(QSize(0, 10)));
    // One column more than the next size, 16,781,312 pixels against 16,777,216, so the bound for a
    // single picture lies between the two.
    QVERIFY(!budget.admit(QSize(4097, 4096)));
    QVERIFY(budget.admit(QSize(4096, 4096)));
    // The three refusals before have not been counted.
    QCOMPARE(budget.pictures(), 1);
    // Starts at 1 because one picture is already admitted. The tiny size makes the number of
    // pictures the bound that is met.
    for (int i = 1; i < RtfPictureBudget::kMaxPictures; ++i)
        QVERIFY(budget.admit(QSize(1, 1)));
    QVERIFY(!budget.admit(QSize(1, 1)));
    QCOMPARE(budget.pictures(), RtfPictureBudget::kMaxPictures);
}

void TestRtfReader::survivesEveryTruncation()
{
    const QByteArray rtf = readFile(fixturePath(QStringLiteral("word-processor.rtf")));
    QVERIFY(!rtf.isEmpty());
    QTextDocument whole;
    kolvanto::ui::RtfReader::read(rtf, whole);
    // Runs from no bytes at all to the whole file. The shortest pieces lack the full signature and
    // take the plain text path.
    for (qsizetype length = 0; length <= rtf.size(); ++length) {
        QTextDocument doc;
        kolvanto::ui::RtfReader::readRichOrPlain(rtf.first(length), doc);
        // A cut file can lose paragraphs but must not gain any.
        if (doc.blockCount() > whole.blockCount())
            QFAIL(qPrintable(QStringLiteral("more paragraphs than the whole at length %1").arg(length)));
    }
}

void TestRtfReader::survivesRandomBytes()
{
    // Mostly the characters that steer the reader, so that the bytes reach deep into it.
    static const QByteArray alphabet("{}\\\\\\'*;-0123456789abcdefuvlpqrt \r\n\x80\xff");
    static const char* const words[] = {"\\u",  "\\uc", "\\bin", "\\par", "\\colortbl", "\\fonttbl", "\\*", "\\b",
                                        "\\fs", "\\cf", "\\li",  "\\'",   "\\pard",     "\\plain",   "\\v"};
    // A fixed seed makes each run use the same inputs, so that a failure can be repeated.
    QRandomGenerator random(20240517);
    for (int round = 0; round < 3000; ++round) {
        // The signature stays in front, so read() must report success for any bytes that follow.
        QByteArray rtf("{\\rtf1 ");
        // The length includes the seven bytes of the start, so the smallest values give a document
        // with nothing after it.
        const int length = random.bounded(1, 300);
        while (rtf.size() < length) {
            // About one piece in four is a whole control word, which single random characters
            // would seldom form.
            if (random.bounded(4) == 0)
                rtf += words[random.bounded(int(std::size(words)))];
            else
                rtf += alphabet[random.bounded(int(alphabet.size()))];
        }
        QTextDocument doc;
        QVERIFY(kolvanto::ui::RtfReader::read(rtf, doc));
        (void)doc.toPlainText();
    }
}

void TestRtfReader::readsEnscriptListing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Latin-1 input, as enscript reads it: umlauts, braces and a tab. No backslash: enscript writes
    // it unescaped, so that it starts a control word in its own output.
    const QByteArray input("Kolvanto Liste\n\tTab {Klammern}\nGr\xfc\xdf"
                           "e \xe4\xf6\xfc\n\nEnde\n");
    QFile in(dir.filePath(QStringLiteral("in.txt")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(input);
    in.close();

    const QString out = dir.filePath(QStringLiteral("out.rtf"));
    const QByteArray rtf = runConverter(
        QStringLiteral("enscript"),
        {QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("rtf"), QStringLiteral("-o"), out, in.fileName()},
        out);
    if (rtf.isEmpty())
        QSKIP("enscript is not installed");
    QVERIFY(kolvanto::ui::RtfReader::isRtf(rtf));

    QString text = textOf(rtf);
    // textOf has already turned paragraph ends into "\n". Line breaks inside a paragraph are made
    // equal here, as only the lines matter and not how enscript ends them.
    text.replace(QChar::LineSeparator, u'\n');
    QCOMPARE(text, QString::fromLatin1(input));
}

void TestRtfReader::readsEnscriptHighlighting()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile in(dir.filePath(QStringLiteral("route.c")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("/* Kommentar */\nint main(void)\n{\n    return 0;\n}\n");
    in.close();

    const QString out = dir.filePath(QStringLiteral("out.rtf"));
    // -Ec asks for C highlighting and --color for colours, which adds formats while the text must
    // stay the same.
    const QByteArray rtf =
        runConverter(QStringLiteral("enscript"),
                     {QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("rtf"), QStringLiteral("-Ec"),
                      QStringLiteral("--color"), QStringLiteral("-o"), out, in.fileName()},
                     out);
    if (rtf.isEmpty())
        QSKIP("enscript is not installed");

    QTextDocument doc;
    kolvanto::ui::RtfReader::read(rtf, doc);
    QString text = doc.toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    QCOMPARE(text, QStringLiteral("/* Kommentar */\nint main(void)\n{\n    return 0;\n}\n"));

    const QTextCharFormat keyword = formatOf(doc, QStringLiteral("return"));
    QCOMPARE(keyword.fontWeight(), int(QFont::Bold));
    // Checks only that a colour is set, since which one is enscript's choice.
    QVERIFY(keyword.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(formatOf(doc, QStringLiteral("Kommentar")).fontItalic());
    // Looks at the opening bracket, the first character of the needle, to see that the bold of
    // keywords does not carry over.
    QCOMPARE(formatOf(doc, QStringLiteral("(void)")).fontWeight(), int(QFont::Normal));
}

void TestRtfReader::readsLatex2rtfDocument()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile in(dir.filePath(QStringLiteral("doc.tex")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("\\documentclass{article}\n\\begin{document}\n\\section{Erste Schritte}\n"
             "Dies ist \\textbf{fett} und \\textit{kursiv}.\n\n"
             "\\begin{center}\nZentriert\n\\end{center}\n"
             "Gr\\\"o\\ss e \\\"Anderung -- kurz --- lang.\n\\end{document}\n");
    in.close();

    const QString out = dir.filePath(QStringLiteral("doc.rtf"));
    const QByteArray rtf = runConverter(QStringLiteral("latex2rtf"), {QStringLiteral("-o"), out, in.fileName()}, out);
    if (rtf.isEmpty())
        QSKIP("latex2rtf is not installed");

    QTextDocument doc;
    QVERIFY(kolvanto::ui::RtfReader::read(rtf, doc));
    const QString text = doc.toPlainText();
    // Style sheet, info and the page-number footer leave nothing behind.
    QVERIFY2(text.trimmed().startsWith(QStringLiteral("1")), qPrintable(text));
    // These words would come from the style sheet and the info group if their contents reached the
    // text.
    QVERIFY(!text.contains(QStringLiteral("Normal")) && !text.contains(QStringLiteral("latex2rtf")));
    QVERIFY(text.contains(QStringLiteral("Erste Schritte")));
    QVERIFY(text.contains(QStringLiteral("Dies ist fett und kursiv.")));
    // LaTeX writes an en dash as two hyphens and an em dash as three; both must arrive as single
    // characters, like the umlauts.
    QVERIFY2(text.contains(QStringLiteral("Größe Änderung \u2013 kurz \u2014 lang.")), qPrintable(text));

    QCOMPARE(formatOf(doc, QStringLiteral("Erste")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(doc, QStringLiteral("fett")).fontWeight(), int(QFont::Bold));
    // The first word after the heading and its bold, which must have ended by then.
    QCOMPARE(formatOf(doc, QStringLiteral("Dies")).fontWeight(), int(QFont::Normal));
    QVERIFY(formatOf(doc, QStringLiteral("kursiv")).fontItalic());
    QCOMPARE(blockOf(doc, QStringLiteral("Zentriert")).alignment(), Qt::AlignHCenter);
}

QTEST_MAIN(TestRtfReader)
#include "tst_RtfReader.moc"
