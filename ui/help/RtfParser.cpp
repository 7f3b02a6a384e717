#include "ui/help/RtfParser.h"

#include "ui/help/RtfReader.h"

#include <QColor>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kolvanto::ui::rtf {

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
    // The closing brace of the document leaves its group on m_stack, so a last paragraph without
    // \par still gets that group's properties.
    m_writer.finish(state().para);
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
    // Letters past the limit have been consumed as well, so they do not turn up as text.
    const qsizetype length = std::min(m_pos - start, kMaxWordLength);
    word.name = std::string_view(m_data.data() + start, static_cast<std::size_t>(length));

    // A '-' belongs to the parameter only when digits follow it.
    const bool negative = !atEnd() && peek() == '-' && m_pos + 1 < m_data.size() &&
                          std::isdigit(static_cast<unsigned char>(m_data[m_pos + 1])) != 0;
    if (negative)
        ++m_pos;
    long long value = 0;
    while (!atEnd() && std::isdigit(peek()) != 0) {
        // Capping at each digit keeps value * 10 within long long however many digits follow, and
        // the surplus digits are still consumed.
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

void RtfParser::readHexByte()
{
    // \'e9 gives 14 * 16 + 9 = 233. In \'4} the brace is not consumed, so the group still closes.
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
    // The count is held to the bytes that remain, so a \bin length beyond the end stops at the
    // end, and a negative one skips nothing.
    const qsizetype count = std::min<qsizetype>(std::max(length, 0), m_data.size() - m_pos);
    if (m_tooDeep == 0 && state().destination == Destination::Picture)
        m_picture.binaryBytes(m_data.sliced(m_pos, count));
    m_pos += count;
}

void RtfParser::openGroup()
{
    m_fallbackLeft = 0;
    // m_stack holds one state more than there are stacked groups, so 200 groups are stacked and
    // the 201st is merely counted; closeGroup() counts back down to find where the stack resumes.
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
    // Read before the pop. A group nested inside the picture inherits its destination, so popping
    // that one uncovers Picture again and the image waits for the outer brace.
    const bool pictureEnds = state().destination == Destination::Picture;
    m_stack.pop_back();
    if (pictureEnds && state().destination == Destination::Text) {
        if (const QImage image = m_picture.image(m_pictureBudget); !image.isNull())
            m_writer.appendImage(image, m_picture.displaySize(image));
    }
}

void RtfParser::controlWord(const ControlWord& word)
{
    // \bin comes before the checks for skipped groups, because its raw bytes may contain braces
    // that would upset the group count.
    if (word.name == "bin") {
        skipBinary(word.param);
        return;
    }
    // Word's {\*\shppict {\pict ...}} holds the picture that readers who know it show.
    if (word.name == "shppict" && m_tooDeep == 0 && m_stack.size() > 1 &&
        m_stack[m_stack.size() - 2].destination == Destination::Text) {
        state().destination = Destination::Text;
        return;
    }
    // Nothing but braces counts inside a group that is passed over.
    if (m_tooDeep > 0 || state().destination == Destination::Skip)
        return;
    if (state().destination == Destination::Picture) {
        m_picture.controlWord(word.name, word.param);
        return;
    }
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
    if (const auto special = specialChar(word.name))
        textChar(QChar(*special));
    else if (isParagraphEnd(word.name))
        m_writer.endParagraph(state().para);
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
    if (word.name == "pict" && state().destination == Destination::Text) {
        state().destination = Destination::Picture;
        // A fresh object, so that data, goal size and scale of an earlier picture do not carry
        // over.
        m_picture = RtfPicture{};
        return true;
    }
    if (isSkippedDestination(word.name)) {
        state().destination = Destination::Skip;
        return true;
    }
    return false;
}

bool RtfParser::formattingWord(const ControlWord& word)
{
    GroupState& s = state();
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !word.hasParam || word.param != 0;
    if (bool CharState::*flag = charToggle(word.name)) {
        s.chars.*flag = on;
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
        m_writer.setDefaultFont(word.param);
    } else if (word.name == "cf") {
        s.chars.foreground = word.param;
    } else if (word.name == "cb" || word.name == "highlight") {
        s.chars.background = word.param;
    } else if (word.name == "plain") {
        s.chars = CharState{};
    } else if (word.name == "pard") {
        s.para = ParaState{};
    } else if (int ParaState::*twips = paraMetric(word.name)) {
        s.para.*twips = std::clamp(word.param, -kMaxTwips, kMaxTwips);
    } else if (const auto align = alignment(word.name)) {
        s.para.alignment = *align;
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
    // The rest of the group is skipped, unless \shppict follows and controlWord() turns it back
    // into text.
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
        // A backslash before a line break is an old way to write \par.
        m_writer.endParagraph(state().para);
        break;
    default:
        break; // optional hyphen, formula and index marks show nothing
    }
}

void RtfParser::fontTableWord(const ControlWord& word)
{
    // {\f0\froman Times;} sets number 0, then the hint, then gathers the name until the semicolon
    // stores it.
    if (word.name == "f") {
        m_fontNumber = word.param;
        m_fontEntry = FontEntry{};
    } else if (const auto hint = fontFamily(word.name)) {
        m_fontEntry.hint = *hint;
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
        m_writer.addFont(m_fontNumber, m_fontEntry);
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
    // In ;\red255\green0\blue0; the first semicolon adds the default as entry 0, the second adds
    // red as entry 1, the one \cf1 picks.
    if (byte != ';')
        return;
    // An entry without any part is the default colour (the usual first entry).
    m_writer.addColour(m_colourGiven ? QColor(m_colourParts[0], m_colourParts[1], m_colourParts[2]) : QColor());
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
                m_writer.append(QChar(m_highSurrogate), state().chars);
                m_writer.append(QChar(unit), state().chars);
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
    if (state().destination == Destination::Picture) {
        m_picture.hexDigit(byte);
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
    m_writer.append(ch, state().chars);
}

} // namespace kolvanto::ui::rtf
