#include "ui/help/RtfReader.h"

#include "core/Cp1252.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

namespace kolvanto::ui {
namespace {

// A byte of the document's code page, Windows-1252, as a character.
QChar cp1252Char(unsigned char byte)
{
    return QChar(static_cast<char16_t>(core::codePoint(byte)));
}

// Control words are at most 32 letters long; longer runs of letters name nothing we know.
constexpr qsizetype kMaxWordLength = 32;
// Parameters are 16-bit in the format, but writers put larger numbers in some (\bin, \rsid).
constexpr long long kMaxParam = 1'000'000'000;
// Sizes and lengths beyond these make no sense on screen and would only slow the layout down.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 400;
constexpr int kMaxTwips = 31680;        // 22 inches
constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
constexpr int kDefaultHalfPoints = 24;

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int halfPoints = kDefaultHalfPoints;
    int font = -1;      // number in the font table; -1 is the document's default font
    int foreground = 0; // index into the colour table; 0 and unknown indices are the default
    int background = 0;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstLineTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
};

enum class Destination { Text, FontTable, ColourTable, Skip };

struct FontEntry {
    QString family;
    QFont::StyleHint hint = QFont::AnyStyle;
};

// Font names longer than this are not names.
constexpr qsizetype kMaxFontName = 128;

struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int fallbackLength = 1; // \ucN: characters that follow each \uN for readers without Unicode
};

struct ControlWord {
    std::string_view name;
    int param = 0;
    bool hasParam = false;
};

template <typename Entry, std::size_t N> const Entry* findEntry(const Entry (&table)[N], std::string_view name)
{
    const auto* it =
        std::find_if(std::begin(table), std::end(table), [name](const Entry& e) { return e.name == name; });
    return it == std::end(table) ? nullptr : it;
}

template <std::size_t N> bool contains(const std::string_view (&names)[N], std::string_view name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

struct SpecialChar {
    std::string_view name;
    char16_t ch;
};
constexpr SpecialChar kSpecialChars[] = {
    {"tab", u'\t'},         {"cell", u'\t'},          {"nestcell", u'\t'},      {"line", u'\u2028'},
    {"emdash", u'\u2014'},  {"endash", u'\u2013'},    {"bullet", u'\u2022'},    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'},
    {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},   {"zwnj", u'\u200C'},
};

struct CharToggle {
    std::string_view name;
    bool CharState::*flag;
};
constexpr CharToggle kCharToggles[] = {
    {"b", &CharState::bold},         {"i", &CharState::italic}, {"strike", &CharState::strike},
    {"striked", &CharState::strike}, {"v", &CharState::hidden},
};

struct ParaMetric {
    std::string_view name;
    int ParaState::*twips;
};
constexpr ParaMetric kParaMetrics[] = {
    {"li", &ParaState::leftTwips},   {"lin", &ParaState::leftTwips},     {"ri", &ParaState::rightTwips},
    {"rin", &ParaState::rightTwips}, {"fi", &ParaState::firstLineTwips}, {"sb", &ParaState::beforeTwips},
    {"sa", &ParaState::afterTwips},
};

struct FontFamilyWord {
    std::string_view name;
    QFont::StyleHint hint;
};
constexpr FontFamilyWord kFontFamilies[] = {
    {"froman", QFont::Serif},    {"fswiss", QFont::SansSerif},  {"fmodern", QFont::TypeWriter},
    {"fscript", QFont::Cursive}, {"fdecor", QFont::Decorative},
};

struct AlignmentWord {
    std::string_view name;
    Qt::Alignment alignment;
};
constexpr AlignmentWord kAlignments[] = {
    {"ql", Qt::AlignLeft},
    {"qr", Qt::AlignRight},
    {"qc", Qt::AlignHCenter},
    {"qj", Qt::AlignJustify},
};

// Groups whose content is not part of the running text.
constexpr std::string_view kSkippedDestinations[] = {
    "stylesheet",   "info",       "pict",      "header",    "headerl",    "headerr", "headerf",   "footer",
    "footerl",      "footerr",    "footerf",   "footnote",  "object",     "objdata", "listtable", "listoverridetable",
    "revtbl",       "rsidtbl",    "filetbl",   "fldinst",   "nonshppict", "xe",      "tc",        "txe",
    "rxe",          "annotation", "atnid",     "atnauthor", "atndate",    "atnref",  "themedata", "datastore",
    "latentstyles", "private",    "generator", "falt",
};

// Control words that end a paragraph.
constexpr std::string_view kParagraphEnds[] = {"par", "sect", "page", "row", "nestrow"};

// Control characters other than the tab are noise in the text.
bool isControlChar(char16_t ch)
{
    return (ch < 0x20 && ch != u'\t') || ch == 0x7F;
}

int clampParam(long long value)
{
    return static_cast<int>(std::clamp(value, -kMaxParam, kMaxParam));
}

double twipsToPixels(int twips)
{
    return std::clamp(twips, -kMaxTwips, kMaxTwips) / kTwipsPerPixel;
}

// One pass over the bytes of an RTF document, writing into a QTextDocument as it goes.
class RtfParser {
public:
    RtfParser(QByteArrayView data, QTextDocument& doc) : m_data(data), m_cursor(&doc) {}

    void run();

private:
    bool atEnd() const { return m_pos >= m_data.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(m_data[m_pos]); }
    GroupState& state() { return m_stack.back(); }

    void readControl();
    ControlWord readControlWord();
    void readHexByte();
    void skipBinary(int length);

    void openGroup();
    void closeGroup();
    void controlWord(const ControlWord& word);
    bool formattingWord(const ControlWord& word);
    bool destinationWord(const ControlWord& word);
    void controlSymbol(unsigned char symbol);
    void fontTableWord(const ControlWord& word);
    void fontTableChar(QChar ch);
    void colourTableWord(const ControlWord& word);
    void colourTableByte(unsigned char byte);
    void unicodeChar(int value);

    void textByte(unsigned char byte);
    void textChar(QChar ch);
    void appendChar(QChar ch);
    void beginParagraphIfNeeded();
    void endParagraph();
    void flushRun();
    void finish();
    QTextCharFormat charFormat(const CharState& chars) const;
    QTextBlockFormat blockFormat(const ParaState& para) const;
    QColor colour(int index) const;
    const FontEntry* font(int number) const;

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    std::vector<GroupState> m_stack{GroupState{}};
    int m_tooDeep = 0; // groups opened past kMaxGroupDepth and not yet closed
    bool m_done = false;
    int m_fallbackLeft = 0;       // characters still to drop after a \uN
    char16_t m_highSurrogate = 0; // first half of a character outside the basic plane

    std::map<int, FontEntry> m_fonts;
    int m_defaultFont = -1; // \deffN
    int m_fontNumber = -1;  // the font table entry being read
    FontEntry m_fontEntry;

    std::vector<QColor> m_colours;
    std::array<int, 3> m_colourParts{};
    bool m_colourGiven = false;

    bool m_firstBlock = true;
    bool m_paragraphOpen = false;
    QString m_runText;
    CharState m_runState;
};

void RtfParser::run()
{
    while (!atEnd() && !m_done) {
        const unsigned char c = peek();
        ++m_pos;
        if (c == '{')
            openGroup();
        else if (c == '}')
            closeGroup();
        else if (c == '\\')
            readControl();
        else if (c != '\r' && c != '\n')
            textByte(c);
    }
    finish();
}

void RtfParser::readControl()
{
    if (atEnd())
        return;
    const unsigned char c = peek();
    if (std::isalpha(c) != 0) {
        controlWord(readControlWord());
    } else if (c == '\'') {
        ++m_pos;
        readHexByte();
    } else {
        ++m_pos;
        controlSymbol(c);
    }
}

ControlWord RtfParser::readControlWord()
{
    ControlWord word;
    const qsizetype start = m_pos;
    while (!atEnd() && std::isalpha(peek()) != 0)
        ++m_pos;
    const qsizetype length = std::min(m_pos - start, kMaxWordLength);
    word.name = std::string_view(m_data.data() + start, static_cast<std::size_t>(length));

    // A '-' belongs to the parameter only when digits follow it.
    const bool negative = !atEnd() && peek() == '-' && m_pos + 1 < m_data.size() &&
                          std::isdigit(static_cast<unsigned char>(m_data[m_pos + 1])) != 0;
    if (negative)
        ++m_pos;
    long long value = 0;
    while (!atEnd() && std::isdigit(peek()) != 0) {
        value = std::min(value * 10 + (peek() - '0'), kMaxParam);
        word.hasParam = true;
        ++m_pos;
    }
    word.param = clampParam(negative ? -value : value);
    // One blank after a control word only ends it.
    if (!atEnd() && peek() == ' ')
        ++m_pos;
    return word;
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void RtfParser::readHexByte()
{
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        // A broken escape is dropped with what it consumed.
        if (atEnd())
            return;
        const int digit = hexValue(peek());
        if (digit < 0)
            return;
        value = value * 16 + digit;
        ++m_pos;
    }
    if (m_tooDeep > 0)
        return;
    const QChar ch = cp1252Char(static_cast<unsigned char>(value));
    if (state().destination == Destination::Text)
        textChar(ch);
    else if (state().destination == Destination::FontTable)
        fontTableChar(ch);
}

void RtfParser::skipBinary(int length)
{
    m_pos += std::min<qsizetype>(std::max(length, 0), m_data.size() - m_pos);
}

void RtfParser::openGroup()
{
    m_fallbackLeft = 0;
    if (m_tooDeep > 0 || static_cast<int>(m_stack.size()) > RtfReader::kMaxGroupDepth) {
        ++m_tooDeep;
        return;
    }
    m_stack.push_back(state());
}

void RtfParser::closeGroup()
{
    m_fallbackLeft = 0;
    if (m_tooDeep > 0) {
        --m_tooDeep;
        return;
    }
    // The document's own group has closed; anything after it is not part of the document. Its
    // state stays for the last paragraph.
    if (m_stack.size() <= 2) {
        m_done = true;
        return;
    }
    m_stack.pop_back();
}

void RtfParser::controlWord(const ControlWord& word)
{
    if (word.name == "bin") {
        skipBinary(word.param);
        return;
    }
    // Nothing but braces counts inside a group that is passed over.
    if (m_tooDeep > 0 || state().destination == Destination::Skip)
        return;
    if (state().destination == Destination::ColourTable) {
        colourTableWord(word);
        return;
    }
    if (state().destination == Destination::FontTable) {
        if (!destinationWord(word))
            fontTableWord(word);
        return;
    }
    if (word.name == "u") {
        if (word.hasParam)
            unicodeChar(word.param);
        return;
    }
    // Any other control word in the fallback of a \uN stands for one of its characters.
    if (m_fallbackLeft > 0) {
        --m_fallbackLeft;
        return;
    }
    if (destinationWord(word) || formattingWord(word))
        return;
    if (const auto* special = findEntry(kSpecialChars, word.name))
        textChar(QChar(special->ch));
    else if (contains(kParagraphEnds, word.name))
        endParagraph();
}

bool RtfParser::destinationWord(const ControlWord& word)
{
    if (word.name == "colortbl") {
        state().destination = Destination::ColourTable;
        return true;
    }
    if (word.name == "fonttbl") {
        state().destination = Destination::FontTable;
        return true;
    }
    if (contains(kSkippedDestinations, word.name)) {
        state().destination = Destination::Skip;
        return true;
    }
    return false;
}

bool RtfParser::formattingWord(const ControlWord& word)
{
    GroupState& s = state();
    const bool on = !word.hasParam || word.param != 0;
    if (const auto* toggle = findEntry(kCharToggles, word.name)) {
        s.chars.*(toggle->flag) = on;
    } else if (word.name == "ulnone") {
        s.chars.underline = false;
    } else if (word.name.starts_with("ul") && word.name != "ulc") {
        s.chars.underline = on; // \ul and its dotted, double, wavy and word-only kinds
    } else if (word.name == "fs") {
        if (word.param > 0)
            s.chars.halfPoints = std::clamp(word.param, kMinHalfPoints, kMaxHalfPoints);
    } else if (word.name == "f") {
        s.chars.font = word.param;
    } else if (word.name == "deff") {
        m_defaultFont = word.param;
    } else if (word.name == "cf") {
        s.chars.foreground = word.param;
    } else if (word.name == "cb" || word.name == "highlight") {
        s.chars.background = word.param;
    } else if (word.name == "plain") {
        s.chars = CharState{};
    } else if (word.name == "pard") {
        s.para = ParaState{};
    } else if (const auto* metric = findEntry(kParaMetrics, word.name)) {
        s.para.*(metric->twips) = std::clamp(word.param, -kMaxTwips, kMaxTwips);
    } else if (const auto* align = findEntry(kAlignments, word.name)) {
        s.para.alignment = align->alignment;
    } else if (word.name == "uc") {
        s.fallbackLength = std::clamp(word.param, 0, 16);
    } else {
        return false;
    }
    return true;
}

void RtfParser::controlSymbol(unsigned char symbol)
{
    if (m_tooDeep > 0)
        return;
    if (symbol == '*') {
        state().destination = Destination::Skip;
        return;
    }
    if (state().destination != Destination::Text)
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        textChar(QChar(symbol));
        break;
    case '~':
        textChar(QChar(0x00A0));
        break;
    case '_':
        textChar(QChar(0x2011));
        break;
    case '\r':
    case '\n':
        endParagraph(); // a backslash before a line break is an old way to write \par
        break;
    default:
        break; // optional hyphen, formula and index marks show nothing
    }
}

void RtfParser::fontTableWord(const ControlWord& word)
{
    if (word.name == "f") {
        m_fontNumber = word.param;
        m_fontEntry = FontEntry{};
    } else if (const auto* family = findEntry(kFontFamilies, word.name)) {
        m_fontEntry.hint = family->hint;
    }
}

void RtfParser::fontTableChar(QChar ch)
{
    if (ch != u';') {
        if (m_fontEntry.family.size() < kMaxFontName)
            m_fontEntry.family.append(ch);
        return;
    }
    m_fontEntry.family = m_fontEntry.family.trimmed();
    if (m_fontNumber >= 0)
        m_fonts[m_fontNumber] = m_fontEntry;
    m_fontEntry = FontEntry{};
}

void RtfParser::colourTableWord(const ControlWord& word)
{
    static constexpr std::array<std::string_view, 3> parts = {"red", "green", "blue"};
    const auto it = std::find(parts.begin(), parts.end(), word.name);
    if (it == parts.end())
        return;
    m_colourParts[static_cast<std::size_t>(it - parts.begin())] = std::clamp(word.param, 0, 255);
    m_colourGiven = true;
}

void RtfParser::colourTableByte(unsigned char byte)
{
    if (byte != ';')
        return;
    // An entry without any part is the default colour (the usual first entry).
    m_colours.push_back(m_colourGiven ? QColor(m_colourParts[0], m_colourParts[1], m_colourParts[2]) : QColor());
    m_colourParts = {};
    m_colourGiven = false;
}

void RtfParser::unicodeChar(int value)
{
    if (value < 0)
        value += 0x10000;
    m_fallbackLeft = 0;
    if (value >= 0 && value <= 0xFFFF) {
        const auto unit = static_cast<char16_t>(value);
        if (QChar::isHighSurrogate(unit)) {
            m_highSurrogate = unit;
        } else if (QChar::isLowSurrogate(unit)) {
            if (m_highSurrogate != 0) {
                appendChar(QChar(m_highSurrogate));
                appendChar(QChar(unit));
            }
            m_highSurrogate = 0;
        } else if (!isControlChar(unit)) {
            textChar(QChar(unit));
        }
    }
    m_fallbackLeft = state().fallbackLength;
}

void RtfParser::textByte(unsigned char byte)
{
    if (m_tooDeep > 0)
        return;
    if (state().destination == Destination::ColourTable) {
        colourTableByte(byte);
        return;
    }
    if (isControlChar(byte))
        return;
    if (state().destination == Destination::Text)
        textChar(cp1252Char(byte));
    else if (state().destination == Destination::FontTable)
        fontTableChar(cp1252Char(byte));
}

void RtfParser::textChar(QChar ch)
{
    if (m_fallbackLeft > 0) {
        --m_fallbackLeft;
        return;
    }
    m_highSurrogate = 0; // half a character with nothing to pair it
    appendChar(ch);
}

void RtfParser::appendChar(QChar ch)
{
    const CharState& chars = state().chars;
    if (chars.hidden)
        return;
    beginParagraphIfNeeded();
    if (!(chars == m_runState))
        flushRun();
    m_runState = chars;
    m_runText.append(ch);
}

void RtfParser::beginParagraphIfNeeded()
{
    if (m_paragraphOpen)
        return;
    // Blocks are opened lazily, so a document ending in \par gets no empty last paragraph.
    if (!m_firstBlock)
        m_cursor.insertBlock();
    m_firstBlock = false;
    m_paragraphOpen = true;
}

void RtfParser::endParagraph()
{
    beginParagraphIfNeeded();
    flushRun();
    // The paragraph's properties are those in force at its end.
    m_cursor.setBlockFormat(blockFormat(state().para));
    m_paragraphOpen = false;
}

void RtfParser::flushRun()
{
    if (m_runText.isEmpty())
        return;
    m_cursor.insertText(m_runText, charFormat(m_runState));
    m_runText.clear();
}

void RtfParser::finish()
{
    if (!m_paragraphOpen)
        return;
    flushRun();
    m_cursor.setBlockFormat(blockFormat(state().para));
}

QColor RtfParser::colour(int index) const
{
    if (index <= 0 || static_cast<std::size_t>(index) >= m_colours.size())
        return {};
    return m_colours[static_cast<std::size_t>(index)];
}

const FontEntry* RtfParser::font(int number) const
{
    const auto it = m_fonts.find(number < 0 ? m_defaultFont : number);
    return it == m_fonts.end() || it->second.family.isEmpty() ? nullptr : &it->second;
}

QTextCharFormat RtfParser::charFormat(const CharState& chars) const
{
    QTextCharFormat format;
    if (const FontEntry* entry = font(chars.font)) {
        format.setFontFamilies(QStringList{entry->family});
        format.setFontStyleHint(entry->hint);
        format.setFontFixedPitch(entry->hint == QFont::TypeWriter);
    }
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (const QColor fg = colour(chars.foreground); fg.isValid())
        format.setForeground(fg);
    if (const QColor bg = colour(chars.background); bg.isValid())
        format.setBackground(bg);
    return format;
}

QTextBlockFormat RtfParser::blockFormat(const ParaState& para) const
{
    QTextBlockFormat format;
    format.setAlignment(para.alignment);
    format.setLeftMargin(twipsToPixels(para.leftTwips));
    format.setRightMargin(twipsToPixels(para.rightTwips));
    format.setTextIndent(twipsToPixels(para.firstLineTwips));
    format.setTopMargin(twipsToPixels(para.beforeTwips));
    format.setBottomMargin(twipsToPixels(para.afterTwips));
    return format;
}

} // namespace

bool RtfReader::isRtf(QByteArrayView data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith(QByteArrayView("{\\rtf"));
}

bool RtfReader::read(QByteArrayView data, QTextDocument& doc)
{
    if (!isRtf(data))
        return false;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    RtfParser(data, doc).run();
    doc.setUndoRedoEnabled(undo);
    return true;
}

QString RtfReader::decodePlainText(QByteArrayView data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (const char byte : data)
        text.append(cp1252Char(static_cast<unsigned char>(byte)));
    return text;
}

void RtfReader::readRichOrPlain(QByteArrayView data, QTextDocument& doc)
{
    if (!read(data, doc))
        doc.setPlainText(decodePlainText(data));
}

} // namespace kolvanto::ui
