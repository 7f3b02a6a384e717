#include "ui/Unit1.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace kolvanto::ui {

namespace {

// A text found in the log: its line and the 0-based column of its first character.
struct LogMatch {
    QTextBlock line;
    int column = 0;
};

// The first line, top to bottom, that holds the text, and its first place there. Characters
// are compared exactly, letter case included. An empty text occurs nowhere; a text holding a
// line break (a selection across lines) occurs in no single line.
std::optional<LogMatch> firstOccurrence(const QTextDocument& log, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (QTextBlock line = log.firstBlock(); line.isValid(); line = line.next()) {
        const qsizetype column = line.text().indexOf(text, 0, Qt::CaseSensitive);
        if (column >= 0)
            return LogMatch{line, static_cast<int>(column)};
    }
    return std::nullopt;
}

// The match's place in the log text. In the text as loaded every line break is CR LF, so the
// match starts at the lengths of the lines above, plus 2 per line break, plus its column. The
// document counts 1 per line break, which makes that same place the line's position plus the
// column.
int documentPosition(const LogMatch& match)
{
    return match.line.position() + match.column;
}

} // namespace

void TForm1::FindButtonClick()
{
    GetNMEATime();
}

// Selects in the log the first occurrence of the listing's selected text and scrolls it into
// view. Without a match nothing happens and the focus stays where it was.
void TForm1::GetNMEATime()
{
    // A selection across a line break holds U+2029, which no log line holds.
    const QString wanted = Navi->textCursor().selectedText();
    const std::optional<LogMatch> match = firstOccurrence(*NMEADaten->document(), wanted);
    if (!match)
        return;
    // A log memo whose text failed the content test is disabled and cannot take the focus.
    if (!NMEADaten->isEnabled() || !NMEADaten->isVisible()) {
        showApplicationError(
            QStringLiteral("Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten"));
        return;
    }
    NMEADaten->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor(NMEADaten->document());
    const int start = documentPosition(*match);
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(wanted.size()), QTextCursor::KeepAnchor);
    NMEADaten->setTextCursor(cursor);
    NMEADaten->ensureCursorVisible();
}

} // namespace kolvanto::ui
