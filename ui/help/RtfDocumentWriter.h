#pragma once

#include "ui/help/RtfState.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextCursor>

#include <map>
#include <vector>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace kolvanto::ui::rtf {

// The output side of the reader: gathers characters of equal formatting into runs and writes them,
// paragraph by paragraph, into a QTextDocument, with the fonts and colours of the document's tables.
class RtfDocumentWriter {
public:
    explicit RtfDocumentWriter(QTextDocument& doc) : m_cursor(&doc) {}

    void setDefaultFont(int number) { m_defaultFont = number; }
    void addFont(int number, const FontEntry& entry) { m_fonts[number] = entry; }
    void addColour(const QColor& colour) { m_colours.push_back(colour); }

    // Adds ch with the formatting chars; hidden text is dropped.
    void append(QChar ch, const CharState& chars);
    // Adds a picture at that size (pixels) to the running text.
    void appendImage(const QImage& image, QSizeF size);
    // Ends the current paragraph, opening an empty one first when none is open.
    void endParagraph(const ParaState& para);
    // Writes what is left of a paragraph that was never ended.
    void finish(const ParaState& para);

private:
    void beginParagraphIfNeeded();
    void flushRun();
    QTextCharFormat charFormat(const CharState& chars) const;
    QTextBlockFormat blockFormat(const ParaState& para) const;
    QColor colour(int index) const;
    const FontEntry* font(int number) const;

    QTextCursor m_cursor;

    std::map<int, FontEntry> m_fonts;
    int m_defaultFont = -1; // \deffN
    std::vector<QColor> m_colours;

    int m_imageCount = 0;
    bool m_firstBlock = true;
    bool m_paragraphOpen = false;
    QString m_runText;
    CharState m_runState;
};

} // namespace kolvanto::ui::rtf
