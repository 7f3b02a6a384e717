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
// file is read once, when the window is created; later changes to it show at the next start.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    static inline const QString kManualFileName = QStringLiteral("KVHelp.rtf");
    static inline const QString kPlaceholder = QStringLiteral("Bedienungsanleitung Kolvanto nicht gefunden !");
    // The window's size with its frame.
    static constexpr QSize kOuterSize{696, 480};

    // programDir is the folder of the program file, with or without a trailing separator. A
    // missing or unreadable manual is reported to report and leaves the placeholder line.
    explicit HelpWindow(const QString& programDir, ErrorMessageHandler report = {}, QWidget* parent = nullptr);

    QTextEdit* textView() const { return m_textView; }
    QString manualPath() const { return m_manualPath; }

    // Shown centred over the main window each time, frame included.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readManual();
    void reportError(const QString& message);
    void placeOverParent();

    QTextEdit* m_textView = nullptr;
    QString m_manualPath;
    ErrorMessageHandler m_report;
};

} // namespace kolvanto::ui
