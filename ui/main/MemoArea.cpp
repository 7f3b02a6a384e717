#include "ui/main/MemoArea.h"

#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <optional>

#include "ui/dialogs/ApplicationError.h"
#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"
#include "ui/widgets/WindowFont.h"

namespace kolvanto::ui {

namespace {

constexpr int kSplitterWidth = 5;
constexpr int kLogFrameWidth = 440;

// A memo never wraps, shows no scroll bars and passes Tab on to the next control, so no tab
// character slips into a route file. A screen reader calls it by its accessible name.
MemoEdit* memo(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* edit = new MemoEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    // A file dropped onto a memo loads the log instead of inserting its name.
    edit->setAcceptDrops(false);
    return edit;
}

// The memo's text as Windows-1252 bytes, a line feed after every line but the last, a character
// the code page cannot hold as the substitute byte. Line by line, so that a long log is never
// held whole as text beside its bytes.
std::string memoBytes(const MemoEdit& memo)
{
    const int lines = memo.lineCount();
    std::size_t size = static_cast<std::size_t>(lines - 1);
    for (int i = 0; i < lines; ++i)
        size += static_cast<std::size_t>(memo.line(i).size());
    std::string bytes;
    bytes.reserve(size);
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            bytes += '\n';
        bytes += toCp1252Lossy(memo.line(i));
    }
    return bytes;
}

QFrame* frameWithCaption(const QString& name, QLabel* caption, QWidget* content, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption);
    layout->addWidget(content, 1);
    return frame;
}

// The first line, top to bottom, that holds the text, and its first place there. Characters
// are compared exactly, letter case included. An empty text occurs nowhere; a text holding a
// line break (a selection across lines) occurs in no single line.
//
// In the text as loaded every line break is CR LF, so the match's place in the whole text is the
// lengths of the lines above, plus 2 per line break, plus its column: the same place as the line
// and column of the memo.
std::optional<MemoPosition> firstOccurrence(const MemoEdit& log, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (int line = 0; line < log.lineCount(); ++line) {
        const qsizetype column = log.line(line).indexOf(text, 0, Qt::CaseSensitive);
        if (column >= 0)
            return MemoPosition{line, static_cast<int>(column)};
    }
    return std::nullopt;
}

} // namespace

MemoArea::MemoArea(QSplitter& parent, DialogSeam& dialogs) : QObject(&parent), m_dialogs(dialogs)
{
    m_panel = new QFrame(&parent);
    m_panel->setObjectName(QStringLiteral("FlatPanel1"));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, m_panel);
    m_splitter->setObjectName(QStringLiteral("FlatSplitter1"));
    m_splitter->setHandleWidth(kSplitterWidth);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    m_logCaption = captionPanel(QStringLiteral("NMEAPanel"), QStringLiteral("NMEA LOG - Datens\u00E4tze := "), nullptr);
    m_logMemo = memo(QStringLiteral("NMEADaten"), QStringLiteral("NMEA-Log"), nullptr);
    m_logFrame = frameWithCaption(QStringLiteral("NMEABox"), m_logCaption, m_logMemo, m_splitter);
    m_listingCaption = captionPanel(QStringLiteral("NaviPanel"), QStringLiteral("Routenpunkte := "), nullptr);
    m_listingMemo = memo(QStringLiteral("Navi"), QStringLiteral("Routendaten"), nullptr);
    m_listingFrame = frameWithCaption(QStringLiteral("NaviBox"), m_listingCaption, m_listingMemo, m_splitter);
    m_splitter->addWidget(m_logFrame);
    m_splitter->addWidget(m_listingFrame);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kLogFrameWidth, 398});

    connect(m_logMemo, &MemoEdit::textChanged, this, &MemoArea::logChanged);
    connect(m_listingMemo, &MemoEdit::textChanged, this, &MemoArea::listingChanged);
}

// An emptied log memo is disabled (and gives the focus away); it starts enabled, so that a log
// can be typed or pasted without loading a file.
void MemoArea::logChanged()
{
    // The bytes of a log as loaded are of no more use once the memo changes: given back at once,
    // so that loading the next log does not hold two.
    if (m_logBytesValid)
        std::string().swap(m_logBytes);
    m_logBytesValid = false;
    m_logMemo->setEnabled(memoHasContent(*m_logMemo));
    emit routeAvailable(memoLineCount(*m_logMemo) > 3);
}

void MemoArea::listingChanged()
{
    emit saveAvailable(memoHasContent(*m_listingMemo));
}

const std::string& MemoArea::logBytes()
{
    if (!m_logBytesValid) {
        m_logBytes = memoBytes(*m_logMemo);
        m_logBytesValid = true;
    }
    return m_logBytes;
}

void MemoArea::keepLogBytes(std::string bytes)
{
    m_logBytes = std::move(bytes);
    m_logBytesValid = true;
}

std::string MemoArea::takeLogBytes()
{
    std::string bytes;
    if (m_logBytesValid)
        bytes.swap(m_logBytes);
    m_logBytesValid = false;
    return bytes;
}

void MemoArea::findSelectionInLog()
{
    // A selection across a line break holds a line feed, which no log line holds.
    const QString wanted = m_listingMemo->selectedText();
    const std::optional<MemoPosition> match = firstOccurrence(*m_logMemo, wanted);
    if (!match)
        return;
    // A log memo whose text failed the content test is disabled and cannot take the focus.
    if (!m_logMemo->isEnabled() || !m_logMemo->isVisible()) {
        showApplicationError(
            m_dialogs, QStringLiteral("Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten"));
        return;
    }
    m_logMemo->setFocus(Qt::OtherFocusReason);
    m_logMemo->setSelection(*match, {match->line, match->column + static_cast<int>(wanted.size())});
    m_logMemo->ensureCaretVisible();
}

} // namespace kolvanto::ui
