#include "ui/main/FormatMenu.h"

#include <QAction>
#include <QLabel>

#include "core/RunOptions.h"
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

// The points of a GPX listing: its rtept and trkpt elements.
int gpxPointCount(const MemoEdit& listing)
{
    qsizetype points = 0;
    for (int i = 0; i < listing.lineCount(); ++i) {
        const QString& line = listing.line(i);
        points += line.count(QStringLiteral("<rtept ")) + line.count(QStringLiteral("<trkpt "));
    }
    return static_cast<int>(points);
}

} // namespace

FormatMenu::FormatMenu(const WindowActions& actions, core::RunOptions& options, DialogSeam& dialogs,
                       QLabel& listingCaption, const MemoEdit& listing, QObject* parent)
    : QObject(parent), m_actions(actions), m_options(options), m_dialogs(dialogs), m_listingCaption(listingCaption),
      m_listing(listing)
{
    connect(m_actions.formatMn42, &QAction::triggered, this, [this] { chooseFormat(1); });
    connect(m_actions.formatAutoRoute, &QAction::triggered, this, [this] { chooseFormat(2); });
    connect(m_actions.formatCsv, &QAction::triggered, this, [this] { chooseFormat(3); });
    connect(m_actions.formatGpx, &QAction::triggered, this, [this] { chooseFormat(4); });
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
    const std::optional<core::OutputFormat> format = core::formatNumbered(formatNumber);
    if (!format)
        return;
    m_actions.formatMn42->setChecked(formatNumber == 1);
    m_actions.formatAutoRoute->setChecked(formatNumber == 2);
    m_actions.formatCsv->setChecked(formatNumber == 3);
    m_actions.formatGpx->setChecked(formatNumber == 4);
    m_options.format = *format;
}

void FormatMenu::updateListingCaption()
{
    m_listingCaption.setText(fromCp1252(core::formatLabel(m_options.format)) + QStringLiteral("Routenpunkte := ") +
                             QString::number(m_options.format == core::OutputFormat::GPX ? gpxPointCount(m_listing)
                                                                                         : memoLineCount(m_listing)));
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
    if (core::formatNumbered(m_confirmedFormat)) {
        selectFormatItem(m_confirmedFormat);
        m_formatNumber = m_confirmedFormat;
    }
}

} // namespace kolvanto::ui
