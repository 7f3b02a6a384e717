/*
 * Turns formatted characters and pictures into text blocks through one QTextCursor. append()
 * collects characters while their formatting stays equal; flushRun() inserts the collected text
 * when the formatting changes, before a picture and at the end of a paragraph. Font and colour
 * numbers are looked up at that flush, so the tables must be filled before the text that uses them
 * is written. A paragraph still open at the end of the document gets its formatting from finish().
 */
#include "ui/help/RtfDocumentWriter.h"

#include "ui/help/RtfControlWords.h"

#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace kolvanto::ui::rtf {

void RtfDocumentWriter::append(QChar ch, const CharState& chars)
{
    if (chars.hidden)
        return;
    beginParagraphIfNeeded();
    // flushRun() formats with m_runState, so the old run goes out before the new state replaces
    // it.
    if (!(chars == m_runState))
        flushRun();
    m_runState = chars;
    m_runText.append(ch);
}

void RtfDocumentWriter::appendImage(const QImage& image, QSizeF size)
{
    beginParagraphIfNeeded();
    // The pending run goes out first, or the picture would land before the text that precedes it.
    flushRun();
    const QUrl name(QStringLiteral("rtfpicture:%1").arg(++m_imageCount));
    m_cursor.document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_cursor.insertImage(format);
}

void RtfDocumentWriter::beginParagraphIfNeeded()
{
    if (m_paragraphOpen)
        return;
    // Blocks are opened lazily, so a document ending in \par gets no empty last paragraph.
    if (!m_firstBlock)
        m_cursor.insertBlock();
    m_firstBlock = false;
    m_paragraphOpen = true;
}

void RtfDocumentWriter::endParagraph(const ParaState& para)
{
    // In \par\par the second word finds no paragraph open, so an empty block is made for it.
    beginParagraphIfNeeded();
    flushRun();
    // The paragraph's properties are those in force at its end.
    m_cursor.setBlockFormat(blockFormat(para));
    m_paragraphOpen = false;
}

void RtfDocumentWriter::flushRun()
{
    if (m_runText.isEmpty())
        return;
    m_cursor.insertText(m_runText, charFormat(m_runState));
    m_runText.clear();
}

void RtfDocumentWriter::finish(const ParaState& para)
{
    if (!m_paragraphOpen)
        return;
    flushRun();
    m_cursor.setBlockFormat(blockFormat(para));
}

QColor RtfDocumentWriter::colour(int index) const
{
    // Entry 0 is the default whatever the table holds for it; the invalid QColor returned here
    // leaves the property unset in charFormat().
    if (index <= 0 || static_cast<std::size_t>(index) >= m_colours.size())
        return {};
    return m_colours[static_cast<std::size_t>(index)];
}

const FontEntry* RtfDocumentWriter::font(int number) const
{
    // With neither a font number nor a \deffN the search is for -1, which RtfParser does not add,
    // so the format names no family.
    const auto it = m_fonts.find(number < 0 ? m_defaultFont : number);
    return it == m_fonts.end() || it->second.family.isEmpty() ? nullptr : &it->second;
}

QTextCharFormat RtfDocumentWriter::charFormat(const CharState& chars) const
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

QTextBlockFormat RtfDocumentWriter::blockFormat(const ParaState& para) const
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

} // namespace kolvanto::ui::rtf
