#include "ui/Unit1.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>

#include "ui/MemoText.h"
#include "ui/TextCodec.h"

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

bool isFormatNumber(int number)
{
    return number >= 1 && number <= 3;
}

} // namespace

// Checks the item of the format and sets its flag and label; other numbers change nothing.
void TForm1::selectFormatItem(int formatNumber)
{
    if (!isFormatNumber(formatNumber))
        return;
    MN42Data->setChecked(formatNumber == 1);
    AutoData->setChecked(formatNumber == 2);
    CSVData->setChecked(formatNumber == 3);
    kolvanto::m_options.format = static_cast<core::OutputFormat>(formatNumber);
}

void TForm1::setNaviCaption()
{
    NaviPanel->setText(fromCp1252(m_options.format) + QStringLiteral("Routenpunkte := ") +
                       QString::number(memoLineCount(*Navi)));
}

void TForm1::MN42DataClick()
{
    NaviArtChange(1);
}

void TForm1::AutoDataClick()
{
    NaviArtChange(2);
}

void TForm1::CSVDataClick()
{
    NaviArtChange(3);
}

// A format other than the one last confirmed offers to regenerate the listing in it. OK runs
// the generation and confirms the format however the run ends; any other answer goes back to the
// confirmed format, or keeps the new one when none was confirmed yet.
void TForm1::NaviArtChange(int formatNumber)
{
    selectFormatItem(formatNumber);
    if (formatNumber == ConfirmedFormat)
        return;
    setNaviCaption();
    if (m_dialogs->message(formatChangedBox()) == BoxButton::Ok) {
        RouteExecute();
        ConfirmedFormat = formatNumber;
        FormatNumber = formatNumber;
        return;
    }
    if (isFormatNumber(ConfirmedFormat)) {
        selectFormatItem(ConfirmedFormat);
        FormatNumber = ConfirmedFormat;
    }
}

void TForm1::RPInfoClick()
{
    m_options.showInfo = RPInfo->isChecked();
}

void TForm1::FehlermeldungClick()
{
    m_options.showErrors = Fehlermeldung->isChecked();
}

} // namespace kolvanto::ui
