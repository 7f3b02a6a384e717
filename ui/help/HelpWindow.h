#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QTextEdit;

namespace kolvanto::ui {

// Receives the message of an error that no operation handles itself, for the application's error
// box. The main window hands in its own; without one a plain error box is shown.
using ErrorMessageHandler = std::function<void(const QString& message)>;

// The help window: the user manual KVHelp.rtf from the program folder in a read-only view. The
// file is read and laid out once, when the window is first shown (or readManual is called), so
// that a long manual costs the program's start nothing; later changes to it show at the next
// start.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    static inline const QString kManualFileName = QStringLiteral("KVHelp.rtf");
    static inline const QString kPlaceholder = QStringLiteral("Bedienungsanleitung Kolvanto nicht gefunden !");
    // The window's size with its frame.
    static constexpr QSize kOuterSize{696, 480};

    // programDir is the folder of the program file, with or without a trailing separator. A
    // missing or unreadable manual is reported to report when it is read and leaves the
    // placeholder line.
    explicit HelpWindow(const QString& programDir, ErrorMessageHandler report = {}, QWidget* parent = nullptr);

    // Reads the manual into the view, the first time only.
    void readManual();
    bool hasReadManual() const { return m_manualRead; }

    QTextEdit* textView() const { return m_textView; }
    QString manualPath() const { return m_manualPath; }

    // Shown centred over the main window each time, frame included.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readManualNow();
    void reportError(const QString& message);
    void placeOverParent();

    QTextEdit* m_textView = nullptr;
    QString m_manualPath;
    ErrorMessageHandler m_report;
    bool m_manualRead = false;
};

} // namespace kolvanto::ui
