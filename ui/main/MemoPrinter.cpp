#include "ui/main/MemoPrinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>

#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"

namespace kolvanto::ui {

namespace {

// Every printed line stands behind this many blanks, a margin as wide as they are in the memo's font.
constexpr int kMarginBlanks = 32;
// A printed line is measured from at most this many characters: no page holds more on one line,
// and a line of the memo many times as long is not measured again whole for every printed line.
constexpr qsizetype kMeasuredLength = 4096;

BoxRequest noTextWarning()
{
    BoxRequest box;
    box.kind = BoxKind::Warning;
    box.title = QStringLiteral("Warnung");
    box.text = QStringLiteral("Kein Text zum Drucken vorhanden");
    box.buttons = {BoxButton::Ok};
    box.focus = BoxButton::Ok;
    box.defaultButton = BoxButton::Ok;
    box.escape = BoxButton::Ok;
    return box;
}

// The message when the job cannot start: a file that cannot be made, or the printer by name.
QString startError(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("Datei %1 kann nicht erstellt werden").arg(printer.outputFileName());
    return QStringLiteral("Auf dem Drucker %1 kann nicht gedruckt werden").arg(printer.printerName());
}

QString jobError()
{
    return QStringLiteral("Der Druckauftrag ist fehlgeschlagen");
}

// The memo's font for the printer: face, size, style. A size given in screen pixels becomes the
// point size it shows on the screen, so that the printout has the size the user sees.
QFont printFont(const MemoEdit& memo)
{
    QFont font = memo.font();
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / memo.logicalDpiY());
    return font;
}

// The margin's width on the page: the blanks in the printer's font, but at most half the printable
// width, so that every line still has room on a page narrower than the margin.
qreal marginWidth(const QFontMetricsF& metrics, int pageWidth)
{
    return std::min(metrics.horizontalAdvance(QString(kMarginBlanks, QLatin1Char(' '))), pageWidth / 2.0);
}

// Lines written one below the other from the top left of the printable area, each behind the
// margin. A line wider than the page continues on the next line behind the same margin, broken
// after a blank where it has one and anywhere in a word longer than the page. A new page begins
// when the page is full.
class PrinterText {
public:
    PrinterText(QPrinter& printer, QPainter& painter, const QFont& font)
        : m_printer(printer), m_painter(painter), m_font(font),
          m_lineHeight(QFontMetricsF(font, &printer).lineSpacing()),
          m_margin(marginWidth(QFontMetricsF(font, &printer), printer.width()))
    {
        m_painter.setFont(font);
    }

    // False when the printer could not begin a new page.
    bool writeLine(const QString& text)
    {
        qsizetype start = 0;
        do {
            const QStringView rest = QStringView(text).mid(start);
            const Piece piece = firstPiece(rest);
            if (!makeRoom())
                return false;
            draw(rest.left(piece.length));
            m_top += m_lineHeight;
            start += piece.next;
        } while (start < text.size());
        return true;
    }

private:
    // A printed line: the characters it shows, and where the next printed line starts.
    struct Piece {
        qsizetype length = 0;
        qsizetype next = 0;
    };

    static bool isBlank(QChar ch) { return ch == QLatin1Char(' ') || ch == QLatin1Char('\t'); }

    // The first printed line of text. All of it when it fits. Else it ends before the last word
    // that does not fit whole, and the next line starts with that word (the blanks between are not
    // carried over); a word wider than the page is broken where the page ends, at least one
    // character a line.
    Piece firstPiece(QStringView text) const
    {
        const qsizetype fits = std::max<qsizetype>(1, fittingLength(text.left(kMeasuredLength)));
        if (fits >= text.size())
            return {text.size(), text.size()};
        if (isBlank(text[fits])) {
            qsizetype next = fits;
            while (next < text.size() && isBlank(text[next]))
                ++next;
            return {fits, next};
        }
        qsizetype wordStart = fits;
        while (wordStart > 0 && !isBlank(text[wordStart - 1]))
            --wordStart;
        qsizetype wordsEnd = wordStart;
        while (wordsEnd > 0 && isBlank(text[wordsEnd - 1]))
            --wordsEnd;
        if (wordsEnd > 0)
            return {wordsEnd, wordStart};
        return {fits, fits};
    }

    // How many characters from the start of text fit into the width behind the margin.
    qsizetype fittingLength(QStringView text) const
    {
        QTextLayout layout(text.toString(), m_font, &m_printer);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(m_printer.width() - m_margin);
        layout.endLayout();
        return line.textLength();
    }

    // One printed line as it was measured, kept whole.
    void draw(QStringView text)
    {
        QTextLayout layout(text.toString(), m_font, &m_printer);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(m_printer.width() - m_margin);
        layout.endLayout();
        line.draw(&m_painter, QPointF(m_margin, m_top));
    }

    bool makeRoom()
    {
        if (m_top == 0 || m_top + m_lineHeight <= m_printer.height())
            return true;
        m_top = 0;
        return m_printer.newPage();
    }

    QPrinter& m_printer;
    QPainter& m_painter;
    QFont m_font;
    qreal m_lineHeight;
    qreal m_margin;
    qreal m_top = 0;
};

} // namespace

void MemoPrinter::print(const MemoEdit& memo)
{
    if (memoLineCount(memo) == 0) {
        m_dialogs.message(noTextWarning());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Kolvanto"));
    if (!m_dialogs.printSetup(printer))
        return;
    printJob(printer, memo);
}

// One job: every line of the memo behind the margin, in the memo's font and colour. A failing
// printer ends the job with the error box; the lines not yet written are not printed.
void MemoPrinter::printJob(QPrinter& printer, const MemoEdit& memo)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        showApplicationError(m_dialogs, startError(printer));
        return;
    }
    painter.setPen(memo.palette().color(QPalette::Active, QPalette::Text));
    PrinterText output(printer, painter, printFont(memo));
    const int lines = memoLineCount(memo);
    bool written = true;
    for (int i = 0; i < lines && written; ++i)
        written = output.writeLine(memo.line(i));
    if (!painter.end() || !written || printer.printerState() == QPrinter::Error)
        showApplicationError(m_dialogs, jobError());
}

} // namespace kolvanto::ui
