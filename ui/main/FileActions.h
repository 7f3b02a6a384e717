#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QDropEvent;
class QLabel;
class QMimeData;

namespace kolvanto::core {
struct RunOptions;
}

namespace kolvanto::ui {

class DialogSeam;
class MemoArea;
class RunProgress;

// Loading a log (chosen, named on the command line or dropped onto the window) into the log memo
// and saving the listing as a route file. Remembers the file names and folders last used.
class FileActions : public QObject {
    Q_OBJECT

public:
    FileActions(MemoArea& memos, QLabel& statusText, DialogSeam& dialogs, const core::RunOptions& options,
                QObject* parent = nullptr);

    QString logFileName() const { return m_logFileName; }
    QString routeFileName() const { return m_routeFileName; }
    QString openFolder() const { return m_openFolder; }
    void setOpenFolder(const QString& folder) { m_openFolder = folder; }
    QString saveFolder() const { return m_saveFolder; }
    void setSaveFolder(const QString& folder) { m_saveFolder = folder; }

    // The open dialog, then the file chosen loaded.
    void openLog();
    // The load action's work once a file is chosen. False when the file could not be read (its
    // box was shown) or when the load was cancelled in the status bar (both memos stay empty).
    bool loadLogFile(const QString& path);
    // The save dialog for the format chosen, then the listing written there.
    void saveRoute();

    // The status bar's display for a long load, and its way to cancel it.
    void setProgress(RunProgress* progress) { m_progress = progress; }

    // A drag that carries a local file can be dropped onto the window.
    static bool canDrop(const QMimeData& data);
    // A log file dropped onto the window is loaded as the load action would load it.
    void drop(QDropEvent& event);

signals:
    // The memos no longer hold the log and listing they held: what shows the old route drops it.
    void logReplaced();

private:
    std::optional<std::string> listingBytes();
    void writeRouteFile(const QString& path, const std::string& bytes);

    MemoArea& m_memos;
    QLabel& m_statusText;
    DialogSeam& m_dialogs;
    const core::RunOptions& m_options;
    RunProgress* m_progress = nullptr;

    QString m_logFileName = QStringLiteral("*.txt");
    QString m_routeFileName = QStringLiteral("*.rte");
    QString m_openFolder;
    QString m_openFileName;
    QString m_saveFolder;
};

} // namespace kolvanto::ui
