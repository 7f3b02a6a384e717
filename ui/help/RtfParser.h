#pragma once

#include "ui/help/RtfControlWords.h"
#include "ui/help/RtfDocumentWriter.h"
#include "ui/help/RtfPicture.h"
#include "ui/help/RtfState.h"

#include <QByteArrayView>
#include <QChar>

#include <array>
#include <vector>

class QTextDocument;

namespace kolvanto::ui::rtf {

// One pass over the bytes of an RTF document: tracks groups and their state, reads the font and
// colour tables, and hands the running text to an RtfDocumentWriter as it goes.
class RtfParser {
public:
    RtfParser(QByteArrayView data, QTextDocument& doc) : m_data(data), m_writer(doc) {}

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

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    RtfDocumentWriter m_writer;
    std::vector<GroupState> m_stack{GroupState{}};
    int m_tooDeep = 0; // groups opened past RtfReader::kMaxGroupDepth and not yet closed
    bool m_done = false;
    int m_fallbackLeft = 0;       // characters still to drop after a \uN
    char16_t m_highSurrogate = 0; // first half of a character outside the basic plane

    int m_fontNumber = -1; // the font table entry being read
    FontEntry m_fontEntry;

    RtfPicture m_picture; // the {\pict} group being read
    RtfPictureBudget m_pictureBudget;

    std::array<int, 3> m_colourParts{};
    bool m_colourGiven = false;
};

} // namespace kolvanto::ui::rtf
