#include "ui/main/FormatMenu.h"

#include <QAction>
#include <QLabel>

#include "core/RunOptions.h"
#include "route/OutputFormats.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/WindowActions.h"
#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"

namespace kolvanto::ui {

namespace {

BoxRequest formatChangedBox()
{
    BoxRequest box;
    box.kind = BoxKind::Confirmation;
    box.title = QStringLiteral("Best\u00E4tigung");
    box.text = QStringLiteral("Das Ausgabeformat der Routendaten wurde ge\u00E4ndert\r      "
                              "Routendaten neu berechnen oder Abbrechen ?");
    box.buttons = {BoxButton::Ok, BoxButton::Cancel};
    box.focus = BoxButton::Ok;
    box.defaultButton = BoxButton::Ok;
    box.escape = BoxButton::Cancel;
    return box;
}

// The points of a document's listing: the occurrences of its point markers.
int documentPointCount(const MemoEdit& listing, const route::FormatRow& format)
{
    qsizetype points = 0;
    for (int i = 0; i < listing.lineCount(); ++i) {
        const QString& line = listing.line(i);
        for (const std::string_view marker : format.pointMarkers)
            points += line.count(QLatin1StringView(marker.data(), static_cast<qsizetype>(marker.size())));
    }
    return static_cast<int>(points);
}

} // namespace

FormatMenu::FormatMenu(const WindowActions& actions, core::RunOptions& options, DialogSeam& dialogs,
                       QLabel& listingCaption, const MemoEdit& listing, QObject* parent)
    : QObject(parent), m_actions(actions), m_options(options), m_dialogs(dialogs), m_listingCaption(listingCaption),
      m_listing(listing)
{
    for (std::size_t i = 0; i < m_actions.formats.size(); ++i) {
        const int number = route::outputFormats()[i].number;
        connect(m_actions.formats[i], &QAction::triggered, this, [this, number] { chooseFormat(number); });
    }
    connect(m_actions.pointInfo, &QAction::toggled, this,
            [this] { m_options.showInfo = m_actions.pointInfo->isChecked(); });
    connect(m_actions.errorMessages, &QAction::toggled, this,
            [this] { m_options.showErrors = m_actions.errorMessages->isChecked(); });
    connect(m_actions.gnssReading, &QAction::toggled, this,
            [this] { m_options.gnssReading = m_actions.gnssReading->isChecked(); });
}

// Checks the item of the format and sets its flag and label; other numbers change nothing.
void FormatMenu::selectFormatItem(int formatNumber)
{
    const route::FormatRow* format = route::formatNumbered(formatNumber);
    if (!format)
        return;
    for (std::size_t i = 0; i < m_actions.formats.size(); ++i)
        m_actions.formats[i]->setChecked(route::outputFormats()[i].number == formatNumber);
    m_options.format = format->id();
}

void FormatMenu::updateListingCaption()
{
    const route::FormatRow& format = route::formatOf(m_options.format);
    m_listingCaption.setText(
        fromCp1252(format.captionLabel) + QStringLiteral("Routenpunkte := ") +
        QString::number(format.document ? documentPointCount(m_listing, format) : memoLineCount(m_listing)));
}

// A format other than the one last confirmed offers to regenerate the listing in it. OK runs
// the generation and confirms the format however the run ends; any other answer goes back to the
// confirmed format, or keeps the new one when none was confirmed yet.
void FormatMenu::chooseFormat(int formatNumber)
{
    selectFormatItem(formatNumber);
    if (formatNumber == m_confirmedFormat)
        return;
    updateListingCaption();
    if (m_dialogs.message(formatChangedBox()) == BoxButton::Ok) {
        emit regenerateRequested();
        m_confirmedFormat = formatNumber;
        m_formatNumber = formatNumber;
        return;
    }
    if (route::formatNumbered(m_confirmedFormat)) {
        selectFormatItem(m_confirmedFormat);
        m_formatNumber = m_confirmedFormat;
    }
}

} // namespace kolvanto::ui
