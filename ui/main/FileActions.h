#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QDropEvent;
class QLabel;
class QMimeData;

namespace kolvanto::core {
struct RunOptions;
}

namespace kolvanto::ui {

class DialogSeam;
class MemoArea;
class RouteRunner;
class RunProgress;
struct LoadedLog;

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

    // The open dialog's filters, the one chosen last shown first.
    static QStringList logFilters();
    QString logFilter() const { return m_logFilter; }
    // One of logFilters(); anything else keeps the filter as it is.
    void setLogFilter(const QString& filter);

    // The open dialog, then the file chosen loaded.
    void openLog();
    // The load action's work once a file is chosen: the file is read and split into lines on a
    // thread of its own while the status bar shows the progress and "Abbrechen" (Esc too) and
    // the window keeps repainting; returns once the load has ended. True when the log memo holds
    // the new log. False when the file could not be read (its box was shown) or the load was
    // cancelled: the window then stands as it did before.
    bool loadLogFile(const QString& path);
    // The same for a name as the file system holds it, byte for byte (from the command line or a
    // drop), which need not be valid in any encoding.
    bool loadLocalFile(const QByteArray& localPath);
    bool isLoading() const { return m_loading; }
    // The save dialog for the format chosen, then the listing written there; for a binary format
    // the file of the runner's last run in it, whatever the listing shows. A route in parts (a
    // listing with part marker lines, see route::partMarkerLine, or a binary format's part files)
    // goes, once the user agrees, into a file per part: "name.ext" gives "name-1.ext",
    // "name-2.ext" and so on, each without its marker line.
    void saveRoute();
    // Where the file of a binary format comes from.
    void setRouteRunner(const RouteRunner* runner) { m_runner = runner; }

    // The status bar's display for a long load, and its way to cancel it.
    void setProgress(RunProgress* progress) { m_progress = progress; }

    // A drag that carries a local file can be dropped onto the window.
    static bool canDrop(const QMimeData& data);
    // A log file dropped onto the window is loaded as the load action would load it, once the
    // drop has ended.
    void drop(QDropEvent& event);

signals:
    // A load has begun; the window stands as it was until it ends.
    void loadStarted();
    // The log memo holds a new log and the listing memo is empty: whatever was shown of the old log
    // and its route is gone. The one place where a successful load ends.
    void logReplaced();
    // A load ended without a new log (cancelled, or the file could not be read): the window
    // stands as before the load.
    void loadFailed();

private:
    void takeOverLog(LoadedLog log, const QString& path);
    std::optional<std::string> listingBytes();
    int listingPartCount() const;
    std::optional<std::vector<std::string>> listingPartBytes();
    void writeParts(const QString& path, const std::vector<std::string>& parts);
    bool writeRouteFile(const QString& path, const std::string& bytes);

    MemoArea& m_memos;
    QLabel& m_statusText;
    DialogSeam& m_dialogs;
    const core::RunOptions& m_options;
    RunProgress* m_progress = nullptr;
    const RouteRunner* m_runner = nullptr;

    QString m_logFileName = QStringLiteral("*.txt");
    // The loaded log's name as the file system holds it, which the name as text may not give back.
    QByteArray m_logLocalPath;
    QString m_routeFileName = QStringLiteral("*.rte");
    QString m_openFolder;
    QString m_openFileName;
    QString m_saveFolder;
    QString m_logFilter;
    bool m_loading = false;
};

} // namespace kolvanto::ui
