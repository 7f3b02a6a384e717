#include "ui/Unit1.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <exception>

#include "route/LogLines.h"
#include "route/RouteRun.h"
#include "ui/TextCodec.h"

namespace kolvanto::ui {

namespace {

BoxRequest errorBox(const std::string& text, QList<BoxButton> buttons)
{
    BoxRequest box;
    box.kind = BoxKind::Error;
    box.title = QStringLiteral("Fehler");
    box.text = fromCp1252(text);
    box.buttons = std::move(buttons);
    box.focus = BoxButton::Abort;
    return box;
}

// Listing lines as memo text, each followed by a line break.
QString listingText(const std::vector<std::string>& lines, std::size_t from)
{
    std::size_t size = 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        size += lines[i].size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = from; i < lines.size(); ++i) {
        text += lines[i];
        text += '\n';
    }
    return fromCp1252(text);
}

} // namespace

// What a run shows in the window. The listing and the caption reach the window in one step at
// the end of the run, and before every box, so that a box never stands over a stale listing.
class TForm1::RunHost : public route::RouteHost {
public:
    RunHost(TForm1& form, const std::vector<std::string>& listing) : m_form(form), m_listing(listing) {}

    core::BoxAnswer askAbortOrIgnore(const std::string& text) override
    {
        showProgress();
        const std::optional<BoxButton> answer =
            m_form.m_dialogs->message(errorBox(text, {BoxButton::Abort, BoxButton::Ignore}));
        return answer == BoxButton::Abort ? core::BoxAnswer::Abort : core::BoxAnswer::Ignore;
    }

    void showAbortBox(const std::string& text) override
    {
        showProgress();
        BoxRequest box = errorBox(text, {BoxButton::Abort});
        box.escape = BoxButton::Abort;
        m_form.m_dialogs->message(box);
    }

    // The run clears the listing together with its first caption; before that it has not
    // touched the listing, which then stays as it was.
    void setCaption(const std::string& caption) override
    {
        m_caption = caption;
        m_started = true;
    }

    void showProgress()
    {
        if (!m_started)
            return;
        showListing();
        m_form.NaviPanel->setText(fromCp1252(m_caption));
    }

private:
    void showListing()
    {
        if (!m_replaced || m_listing.size() < m_shown) {
            m_form.Navi->setPlainText(listingText(m_listing, 0));
            m_replaced = true;
        } else if (m_listing.size() > m_shown) {
            QTextCursor end(m_form.Navi->document());
            end.movePosition(QTextCursor::End);
            end.insertText(listingText(m_listing, m_shown));
        }
        m_shown = m_listing.size();
    }

    TForm1& m_form;
    const std::vector<std::string>& m_listing;
    std::string m_caption;
    bool m_started = false;
    bool m_replaced = false;
    std::size_t m_shown = 0;
};

// The log memo's text as Windows-1252 bytes, taken once and kept until the memo changes: a
// loaded log is kept as it was read.
const std::string& TForm1::logSnapshot()
{
    if (!m_logSnapshotValid) {
        m_logSnapshot = toCp1252Lossy(memoText(*NMEADaten));
        m_logSnapshotValid = true;
    }
    return m_logSnapshot;
}

// One generation run on the log memo's lines with the rule controls as they stand now. A
// malformed number ends the run with the error box; the lines written before it stay.
void TForm1::RouteExecute()
{
    Navi->setFocus();
    const std::vector<std::string_view> lines = route::splitLines(logSnapshot());
    std::vector<std::string> listing;
    RunHost host(*this, listing);
    route::RunEnd end = route::RunEnd::Aborted;
    try {
        end = kolvanto::route::generateRoute(lines, ruleSettings(), m_fix, m_options, listing, host);
    } catch (const std::exception& error) {
        host.showProgress();
        showApplicationError(std::string(error.what()));
        return;
    }
    host.showProgress();
    if (end != route::RunEnd::Finished)
        return;
    Navi->setFocus();
    Navi->moveCursor(QTextCursor::Start);
}

} // namespace kolvanto::ui
