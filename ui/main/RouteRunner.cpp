#include "ui/main/RouteRunner.h"

#include "route/OutputFormats.h"

#include <QLabel>

#include "core/GpsFix.h"
#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"
#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/MemoArea.h"
#include "ui/main/RulePanel.h"
#include "ui/main/RunProgress.h"
#include "ui/text/FittingText.h"
#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"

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

// Listing lines as memo text, each followed by a line break: UTF-8 bytes, or Windows-1252.
QString listingText(const std::vector<std::string>& lines, std::size_t from, bool utf8)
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
    return utf8 ? QString::fromStdString(text) : fromCp1252(text);
}

} // namespace

// What a run shows in the window. The listing and the caption reach the window in one step at
// the end of the run, and before every box, so that a box never stands over a stale listing.
class RouteRunner::RunHost : public route::RouteHost {
public:
    explicit RunHost(RouteRunner& runner) : m_runner(runner) {}

    core::BoxAnswer askAbortOrIgnore(const std::string& text) override
    {
        if (m_listing)
            show(*m_listing);
        RunProgress* progress = m_runner.m_progress;
        if (progress)
            progress->pause();
        const std::optional<BoxButton> answer =
            m_runner.m_dialogs.message(errorBox(text, {BoxButton::Abort, BoxButton::Ignore}));
        if (progress)
            progress->resume();
        return answer == BoxButton::Abort ? core::BoxAnswer::Abort : core::BoxAnswer::Ignore;
    }

    // A long run shows its progress in the status bar and may be cancelled there.
    bool keepRunning(int lineIndex) override
    {
        return m_runner.m_progress == nullptr || m_runner.m_progress->advance(lineIndex);
    }

    // The run replaces the listing from its first progress report on; a run that ends before
    // it has not touched the listing, which then stays as it was.
    void showProgress(const std::string& caption, const std::vector<std::string>& listing) override
    {
        m_caption = caption;
        m_listing = &listing;
    }

    // Whether the run replaced the listing (see showProgress).
    bool replacedListing() const { return m_replaced; }

    // The run's final listing, once it has ended.
    void finish(const std::vector<std::string>& listing)
    {
        if (m_listing)
            show(listing);
        m_listing = nullptr;
    }

private:
    void show(const std::vector<std::string>& listing)
    {
        MemoEdit* memo = m_runner.m_memos.listingMemo();
        // A document's run ends by putting its head before the point lines: shown whole every time.
        // The end of a run may give its last line anew (an itinerary's destination), so a listing
        // without a line added since it was last shown is shown whole as well.
        const route::FormatRow& format = route::formatOf(m_runner.m_options.format);
        const bool utf8 = format.encoding != route::FileEncoding::Windows1252;
        if (!m_replaced || listing.size() <= m_shown || format.document) {
            memo->setPlainText(listingText(listing, 0, utf8));
            m_replaced = true;
        } else if (listing.size() > m_shown) {
            memo->appendText(listingText(listing, m_shown, utf8));
        }
        m_shown = listing.size();
        m_runner.m_memos.listingCaption()->setText(fromCp1252(m_caption));
    }

    RouteRunner& m_runner;
    const std::vector<std::string>* m_listing = nullptr; // the run's, while it goes on
    std::string m_caption;
    bool m_replaced = false;
    std::size_t m_shown = 0;
};

RouteRunner::RouteRunner(MemoArea& memos, const RulePanel& rules, core::GpsFix& fix, core::RunOptions& options,
                         DialogSeam& dialogs, QObject* parent)
    : QObject(parent), m_memos(memos), m_rules(rules), m_fix(fix), m_options(options), m_dialogs(dialogs)
{
}

// One generation run on the log memo's lines with the rule controls as they stand now. A run
// that cannot start shows why in a one-button box; a malformed number ends the run with the error
// box, and the lines written before it stay.
void RouteRunner::generateRoute()
{
    MemoEdit* listingMemo = m_memos.listingMemo();
    listingMemo->setFocus();
    const std::vector<std::string_view> lines = route::splitLines(m_memos.logBytes());
    RunHost host(*this);
    if (m_progress)
        m_progress->start(static_cast<int>(lines.size()));
    const core::RuleSettings rules = m_rules.rules();
    const route::RunResult result = route::generateRoute(lines, rules, m_fix, m_options, host, m_memos.logName());
    if (m_progress)
        m_progress->finish();
    host.finish(result.listing);
    // The file goes with the listing it belongs to: kept when the run left the listing as it was.
    if (host.replacedListing())
        keepFiles(result);
    showOutcome(result, rules);
    switch (result.end) {
    case route::RunEnd::Finished:
        listingMemo->setFocus();
        listingMemo->setCaret({});
        listingMemo->ensureCaretVisible();
        break;
    case route::RunEnd::NotStarted: {
        BoxRequest box = errorBox(result.message, {BoxButton::Abort});
        box.escape = BoxButton::Abort;
        m_dialogs.message(box);
        offerGnssReading(result, lines);
        break;
    }
    case route::RunEnd::Failed:
        showApplicationError(m_dialogs, fromCp1252(result.message));
        break;
    case route::RunEnd::Aborted:
        break;
    }
}

void RouteRunner::dropBinaryFile()
{
    m_binaryFile = std::string();
    m_partBinaryFiles.clear();
    m_binaryFormat = 0;
}

void RouteRunner::keepFiles(const route::RunResult& result)
{
    const route::FormatRow& format = route::formatOf(m_options.format);
    const bool binary = format.encoding == route::FileEncoding::Binary;
    m_binaryFile = binary ? result.binaryFile : std::string();
    m_partBinaryFiles =
        binary && result.partBinaryFiles.size() > 1 ? result.partBinaryFiles : std::vector<std::string>();
    m_binaryFormat = binary ? format.number : 0;
}

// The status bar tells the points only where a rule shaped them: the budget or the shape limit
// (which the all-fixes mode leaves out).
void RouteRunner::showOutcome(const route::RunResult& result, const core::RuleSettings& rules)
{
    if (m_fittingLabel) {
        const bool pointsShaped = result.fitting.budget > 0 || (rules.keepShape && !rules.allFixes);
        const QString text = fittingText(result.fitting, pointsShaped);
        m_fittingLabel->setText(text);
        m_fittingLabel->setVisible(!text.isEmpty());
    }
    emit fittingReported(result.fitting);
    emit pointsWritten(result.points);
}

void RouteRunner::clearOutcome()
{
    if (m_fittingLabel) {
        m_fittingLabel->clear();
        m_fittingLabel->hide();
    }
}

void RouteRunner::offerGnssReading(const route::RunResult& result, const std::vector<std::string_view>& lines)
{
    if (!route::suggestsGnssReading(result, lines, m_rules.rules(), m_options))
        return;
    BoxRequest box;
    box.kind = BoxKind::Confirmation;
    box.title = QStringLiteral("Best\u00E4tigung");
    box.text = QStringLiteral("Dieses Log stammt von einem GNSS-Empf\u00E4nger von heute.\r"
                              "GNSS-Lesart einschalten und die Routendaten neu erzeugen?");
    box.buttons = {BoxButton::Yes, BoxButton::No};
    box.focus = BoxButton::Yes;
    box.escape = BoxButton::No;
    if (m_dialogs.message(box) == BoxButton::Yes)
        emit gnssReadingChosen();
}

} // namespace kolvanto::ui
