#pragma once

#include <QObject>

class QLabel;

namespace kolvanto::core {
struct RunOptions;
}

namespace kolvanto::ui {

class DialogSeam;
class MemoEdit;
struct WindowActions;

// The "Optionen" menu: the output format with its check marks, the point info and error message
// switches, and the listing's caption that names the format. Switching to a format other than the
// one last confirmed offers to regenerate the listing in it.
class FormatMenu : public QObject {
    Q_OBJECT

public:
    FormatMenu(const WindowActions& actions, core::RunOptions& options, DialogSeam& dialogs, QLabel& listingCaption,
               const MemoEdit& listing, QObject* parent = nullptr);

    // The format number written to the settings file, and the one last confirmed (0: none).
    int formatNumber() const { return m_formatNumber; }
    void setFormatNumber(int formatNumber) { m_formatNumber = formatNumber; }
    int confirmedFormat() const { return m_confirmedFormat; }
    void setConfirmedFormat(int formatNumber) { m_confirmedFormat = formatNumber; }

    // Checks the item of the format and sets its flag and label; other numbers change nothing.
    void selectFormatItem(int formatNumber);
    // The caption above the listing: the format's label and the number of route points.
    void updateListingCaption();

    // The format items' work: the format chosen, and a regeneration when it is confirmed.
    void chooseFormat(int formatNumber);

signals:
    // The user confirmed the new format; the listing is to be generated again in it.
    void regenerateRequested();

private:
    const WindowActions& m_actions;
    core::RunOptions& m_options;
    DialogSeam& m_dialogs;
    QLabel& m_listingCaption;
    const MemoEdit& m_listing;
    int m_formatNumber = 0;
    int m_confirmedFormat = 0;
};

} // namespace kolvanto::ui
