#include "ui/main/MemoPrinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"

namespace kolvanto::ui {

namespace {

// Every printed line stands behind this many blanks, a margin as wide as they are in the memo's font.
constexpr int kMarginBlanks = 32;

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

// Lines written one below the other from the top left of the printable area, each continued on
// the next line where it is wider than the page, with a new page when the page is full.
class PrinterText {
public:
    PrinterText(QPrinter& printer, QPainter& painter, const QFont& font)
        : m_printer(printer), m_painter(painter), m_font(font),
          m_lineHeight(QFontMetricsF(font, &printer).lineSpacing())
    {
        m_painter.setFont(font);
    }

    // False when the printer could not begin a new page.
    bool writeLine(const QString& text)
    {
        QTextLayout layout(text, m_font, &m_printer);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(m_printer.width());
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            if (!makeRoom())
                return false;
            const QTextLine line = layout.lineAt(i);
            line.draw(&m_painter, QPointF(0, m_top - line.y()));
            m_top += m_lineHeight;
        }
        return true;
    }

private:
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
    const QString margin(kMarginBlanks, QLatin1Char(' '));
    const int lines = memoLineCount(memo);
    bool written = true;
    for (int i = 0; i < lines && written; ++i)
        written = output.writeLine(margin + memo.line(i));
    if (!painter.end() || !written || printer.printerState() == QPrinter::Error)
        showApplicationError(m_dialogs, jobError());
}

} // namespace kolvanto::ui
