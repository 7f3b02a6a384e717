/*
 * Chooses between rich and plain text by the leading bytes and fills the document accordingly.
 */
#include "ui/help/RtfReader.h"

#include "ui/help/RtfControlWords.h"
#include "ui/help/RtfParser.h"

#include <QStringDecoder>
#include <QTextDocument>

namespace kolvanto::ui {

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
    // Off during the load, so that building the text leaves no undo steps; the earlier setting
    // returns afterwards.
    doc.setUndoRedoEnabled(false);
    doc.clear();
    rtf::RtfParser(data, doc).run();
    doc.setUndoRedoEnabled(undo);
    return true;
}

QString RtfReader::decodePlainText(QByteArrayView data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError() is meaningful after
    // this line. A lone byte E9 before an ASCII letter is an error and leads to Windows-1252.
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (const char byte : data)
        text.append(rtf::cp1252Char(static_cast<unsigned char>(byte)));
    return text;
}

void RtfReader::readRichOrPlain(QByteArrayView data, QTextDocument& doc)
{
    if (!read(data, doc))
        doc.setPlainText(decodePlainText(data));
}

} // namespace kolvanto::ui
