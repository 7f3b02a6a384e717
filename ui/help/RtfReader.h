#pragma once

#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace kolvanto::ui {

// A reader of Rich Text Format into a QTextDocument, enough for the manual and for what common
// writers produce: groups, paragraphs, line breaks, tabs, bold, italic, underline, strike-out,
// fonts, font sizes, colours, hidden text, paragraph alignment, indents and spacing, 8-bit text in
// Windows-1252 (\'hh and raw bytes) and Unicode (\uN with its \ucN fallback). Style sheets,
// document info, headers, footers and every {\* ...} group are passed over; PNG and JPEG pictures
// (\pict with \pngblip or \jpegblip) are shown, other pictures passed over.
//
// It never fails on malformed input: unbalanced braces, truncated control words and a missing
// end are read as far as they go. Nesting deeper than kMaxGroupDepth is read without its text.
class RtfReader {
public:
    static constexpr int kMaxGroupDepth = 200;

    // True when data begins, after blanks and line breaks, with "{\rtf".
    static bool isRtf(QByteArrayView data);

    // Replaces the content of doc with the rich text in data. Returns false, leaving doc
    // untouched, when data is not RTF (see isRtf); an empty RTF document gives an empty doc.
    static bool read(QByteArrayView data, QTextDocument& doc);

    // Text of a file that is not RTF: UTF-8 when it is valid UTF-8, else Windows-1252.
    static QString decodePlainText(QByteArrayView data);

    // Replaces the content of doc with data as rich text when it is RTF, else as plain text.
    static void readRichOrPlain(QByteArrayView data, QTextDocument& doc);
};

} // namespace kolvanto::ui
