#include "ui/main/RouteRunner.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <exception>

#include "core/GpsFix.h"
#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"
#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/MemoArea.h"
#include "ui/main/RulePanel.h"
#include "ui/text/TextCodec.h"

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
    box.placement = BoxPlacement::ScreenCentre;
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
class RouteRunner::RunHost : public route::RouteHost {
public:
    RunHost(RouteRunner& runner, const std::vector<std::string>& listing) : m_runner(runner), m_listing(listing) {}

    core::BoxAnswer askAbortOrIgnore(const std::string& text) override
    {
        showProgress();
        const std::optional<BoxButton> answer =
            m_runner.m_dialogs.message(errorBox(text, {BoxButton::Abort, BoxButton::Ignore}));
        return answer == BoxButton::Abort ? core::BoxAnswer::Abort : core::BoxAnswer::Ignore;
    }

    void showAbortBox(const std::string& text) override
    {
        showProgress();
        BoxRequest box = errorBox(text, {BoxButton::Abort});
        box.escape = BoxButton::Abort;
        m_runner.m_dialogs.message(box);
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
        m_runner.m_memos.listingCaption()->setText(fromCp1252(m_caption));
    }

private:
    void showListing()
    {
        if (!m_replaced || m_listing.size() < m_shown) {
            m_runner.m_memos.listingMemo()->setPlainText(listingText(m_listing, 0));
            m_replaced = true;
        } else if (m_listing.size() > m_shown) {
            QTextCursor end(m_runner.m_memos.listingMemo()->document());
            end.movePosition(QTextCursor::End);
            end.insertText(listingText(m_listing, m_shown));
        }
        m_shown = m_listing.size();
    }

    RouteRunner& m_runner;
    const std::vector<std::string>& m_listing;
    std::string m_caption;
    bool m_started = false;
    bool m_replaced = false;
    std::size_t m_shown = 0;
};

RouteRunner::RouteRunner(MemoArea& memos, const RulePanel& rules, core::GpsFix& fix, core::RunOptions& options,
                         DialogSeam& dialogs, QObject* parent)
    : QObject(parent), m_memos(memos), m_rules(rules), m_fix(fix), m_options(options), m_dialogs(dialogs)
{
}

// One generation run on the log memo's lines with the rule controls as they stand now. A
// malformed number ends the run with the error box; the lines written before it stay.
void RouteRunner::generateRoute()
{
    QPlainTextEdit* listingMemo = m_memos.listingMemo();
    listingMemo->setFocus();
    const std::vector<std::string_view> lines = route::splitLines(m_memos.logBytes());
    std::vector<std::string> listing;
    RunHost host(*this, listing);
    route::RunEnd end = route::RunEnd::Aborted;
    try {
        end = kolvanto::route::generateRoute(lines, m_rules.rules(), m_fix, m_options, listing, host);
    } catch (const std::exception& error) {
        host.showProgress();
        showApplicationError(m_dialogs, fromCp1252(error.what()));
        return;
    }
    host.showProgress();
    if (end != route::RunEnd::Finished)
        return;
    listingMemo->setFocus();
    listingMemo->moveCursor(QTextCursor::Start);
}

} // namespace kolvanto::ui
