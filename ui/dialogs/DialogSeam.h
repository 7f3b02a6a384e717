#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QPrinter;
class QUrl;

namespace kolvanto::ui {

// The kind of a message box: its icon (exclamation, error, information, question mark).
enum class BoxKind { Warning, Error, Information, Confirmation };

// The buttons a message box can carry. Their captions are "&Ja", "&Nein", "OK", "Abbrechen",
// "&Abbrechen", "&Wiederholen" and "&Ignorieren"; in a box they stand in this order.
enum class BoxButton { Yes, No, Ok, Cancel, Abort, Retry, Ignore };

// Where a message box opens: centred over the active window, or centred on the screen.
enum class BoxPlacement { OverWindow, ScreenCentre };

// One modal message box. The text is shown as plain text; a carriage return breaks the line.
struct BoxRequest {
    BoxKind kind = BoxKind::Information;
    QString title;
    QString text;
    QList<BoxButton> buttons;               // left to right
    std::optional<BoxButton> focus;         // has the keyboard focus when the box opens
    std::optional<BoxButton> defaultButton; // answers Enter wherever the focus is
    std::optional<BoxButton> escape;        // answers Esc and the close button
    BoxPlacement placement = BoxPlacement::OverWindow;
};

// One file open or save dialog. An open dialog takes existing files only. The filter is a Qt name filter ("NMEA
// Daten(*.txt)").
struct FileRequest {
    QString title;
    QString filter;
    QString defaultSuffix;  // added to a name typed without an extension
    QString folder;         // start folder; empty: the platform's default
    QString fileName;       // proposed name, a pattern such as "*.txt" or a name or a full path
    QString selectedFilter; // one of the filters (";;" between them) to show first; empty: the first
};

// The file an open dialog chose: its name as the file system holds it, byte for byte (a name
// that is not UTF-8 keeps its bytes), and the filter shown when it was chosen.
struct FileChoice {
    QByteArray localPath;
    QString filter;
};

// Every modal interaction of the window goes through this seam, which the window owns: real
// dialogs in the program, scripted answers in tests.
class DialogSeam {
public:
    virtual ~DialogSeam() = default;

    // The button chosen; nothing when the box was closed without a button (no escape button).
    virtual std::optional<BoxButton> message(const BoxRequest& request) = 0;

    // The chosen file's full path; nothing when the user cancelled.
    virtual std::optional<QString> openFileName(const FileRequest& request) = 0;

    // The open dialog with the file's bytes and the filter chosen; by default the path of
    // openFileName in the local encoding, under the filter first shown.
    virtual std::optional<FileChoice> openFile(const FileRequest& request);

    // The chosen file's full path, an existing file only after the user agreed to replace it;
    // nothing when the user cancelled.
    virtual std::optional<QString> saveFileName(const FileRequest& request) = 0;

    // The print dialog for that printer; true when the user chose to print.
    virtual bool printSetup(QPrinter& printer) = 0;
};

// The path of a local file's URL as the file system holds it, byte for byte: the URL's percent
// escapes decoded to bytes, so that a name that is not UTF-8 (which QUrl::toLocalFile would spoil)
// keeps its bytes.
QByteArray localFilePath(const QUrl& url);

// The caption of a button as it appears in a box.
QString boxButtonCaption(BoxButton button);

} // namespace kolvanto::ui
