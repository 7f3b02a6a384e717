#include "ui/main/FileActions.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <tuple>

#include "core/RunOptions.h"
#include "core/WholeFileWriter.h"
#include "route/OutputFormats.h"
#include "route/RouteRun.h"
#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/LogLoader.h"
#include "ui/main/MemoArea.h"
#include "ui/main/RouteRunner.h"
#include "ui/main/RunProgress.h"
#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"

namespace kolvanto::ui {

namespace {

// The folder part of a path, up to and including its last separator.
QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The name with its extension (from the last '.' after the last separator) replaced, or with
// the extension appended when it has none.
QString withExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= name.lastIndexOf(QLatin1Char('/')))
        return name + extension;
    return name.left(dot) + extension;
}

// The file of a part: "tour.rte" gives "tour-2.rte" for the second part; a name without an
// extension gets the number at its end.
QString partPath(const QString& path, int part)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString number = QStringLiteral("-%1").arg(part);
    if (dot <= path.lastIndexOf(QLatin1Char('/')))
        return path + number;
    return path.left(dot) + number + path.mid(dot);
}

// The part number of a memo line that is a part's marker line; 0 for any other line.
int partOfLine(const QString& line)
{
    if (!line.startsWith(QLatin1String("### Teil ")))
        return 0;
    return route::partOfMarkerLine(line.toStdString());
}

QString openError(const QString& path)
{
    return QStringLiteral("Datei %1 kann nicht ge\u00F6ffnet werden").arg(path);
}

QString createError(const QString& path)
{
    return QStringLiteral("Datei %1 kann nicht erstellt werden").arg(path);
}

// The box's text for a listing line (counted from 0) that holds a character Windows-1252 has no
// place for.
QString unsavableLineMessage(int lineIndex)
{
    return QStringLiteral("Zeile %1 der Routendaten enth\u00E4lt Zeichen, die im Zeichensatz Windows-1252 "
                          "nicht gespeichert werden k\u00F6nnen; es wurde nichts geschrieben")
        .arg(lineIndex + 1);
}

// The memo's lines as Windows-1252 bytes, CR LF between them; nothing, and the index of the first
// line that holds a character the code page has no place for, when one does. Line by line, so
// that a long listing is not copied whole as text on the way.
std::optional<std::string> cp1252Lines(const MemoEdit& memo, int& failedLine)
{
    std::string bytes;
    for (int i = 0; i < memo.lineCount(); ++i) {
        const std::optional<std::string> line = toCp1252(memo.line(i));
        if (!line) {
            failedLine = i;
            return std::nullopt;
        }
        if (i > 0)
            bytes += "\r\n";
        bytes += *line;
    }
    return bytes;
}

// The box that refuses to save a document's listing that no longer reads as its syntax: what it
// is no longer ("kein wohlgeformtes XML", "kein g\u00FCltiges JSON") and where the reading failed.
BoxRequest malformedDocumentBox(const route::FormatRow& format, const QString& notAnyMore, qint64 line, qint64 column)
{
    BoxRequest box;
    box.kind = BoxKind::Error;
    box.title = QStringLiteral("Fehler");
    box.text = QStringLiteral("Die %1-Routendaten sind %2 mehr: Fehler in Zeile %3, Spalte %4. "
                              "Es wurde nichts geschrieben.")
                   .arg(fromCp1252(format.captionLabel).trimmed(), notAnyMore)
                   .arg(line)
                   .arg(column);
    box.buttons = {BoxButton::Ok};
    box.focus = BoxButton::Ok;
    box.defaultButton = BoxButton::Ok;
    box.escape = BoxButton::Ok;
    return box;
}

// The open dialog's filters: the program's own first, then the names today's receivers give.
const QString kTxtFilter = QStringLiteral("NMEA Daten(*.txt)");
const QString kLogFilter = QStringLiteral("NMEA-Logs (*.nmea *.nma *.log *.txt)");
const QString kAllFilter = QStringLiteral("Alle Dateien (*)");

// How often the window looks at a running load: the progress bar moves and a finished load is
// taken over within this time.
constexpr int kLoadPollMilliseconds = 15;

} // namespace

FileActions::FileActions(MemoArea& memos, QLabel& statusText, DialogSeam& dialogs, const core::RunOptions& options,
                         QObject* parent)
    : QObject(parent), m_memos(memos), m_statusText(statusText), m_dialogs(dialogs), m_options(options),
      m_logFilter(kLogFilter)
{
}

QStringList FileActions::logFilters()
{
    return {kTxtFilter, kLogFilter, kAllFilter};
}

void FileActions::setLogFilter(const QString& filter)
{
    if (logFilters().contains(filter))
        m_logFilter = filter;
}

void FileActions::openLog()
{
    FileRequest request;
    request.title = QStringLiteral("NMEA Datei laden");
    request.filter = logFilters().join(QStringLiteral(";;"));
    request.selectedFilter = m_logFilter;
    request.defaultSuffix = QStringLiteral("txt");
    request.folder = m_openFolder;
    request.fileName = m_openFileName.isEmpty() ? QStringLiteral("*.txt") : m_openFileName;
    const std::optional<FileChoice> chosen = m_dialogs.openFile(request);
    if (!chosen)
        return;
    setLogFilter(chosen->filter);
    loadLocalFile(chosen->localPath);
}

bool FileActions::loadLogFile(const QString& path)
{
    return loadLocalFile(QFile::encodeName(path));
}

bool FileActions::loadLocalFile(const QByteArray& localPath)
{
    // One load at a time: the progress display keeps the window's input from starting another.
    if (m_loading)
        return false;
    // The name as text, for captions and boxes; a byte that is no UTF-8 shows as a stand-in.
    const QString path = QFile::decodeName(localPath);
    m_openFolder = folderOf(path);
    m_openFileName = path;

    m_loading = true;
    emit loadStarted();
    LogLoader loader(localPath);
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(kLoadPollMilliseconds);
    connect(&poll, &QTimer::timeout, &wait, [&] {
        if (m_progress) {
            m_progress->setTotal(loader.total());
            m_progress->setDone(loader.done());
        }
        if (loader.outcome() != LogLoader::Outcome::Running)
            wait.quit();
    });
    if (m_progress) {
        m_progress->startShown(loader.total());
        connect(m_progress, &RunProgress::cancelled, &wait, &QEventLoop::quit);
    }
    poll.start();
    // The window's own events go on (repainting, the progress display's "Abbrechen" and Esc)
    // while the file is read and split on the loader's thread.
    if (loader.outcome() == LogLoader::Outcome::Running)
        wait.exec();
    poll.stop();
    const bool cancelled = m_progress && m_progress->isCancelled();
    if (m_progress) {
        disconnect(m_progress, &RunProgress::cancelled, &wait, &QEventLoop::quit);
        m_progress->finish();
    }
    m_loading = false;

    if (cancelled || loader.outcome() != LogLoader::Outcome::Loaded) {
        if (!cancelled && loader.outcome() == LogLoader::Outcome::Unreadable)
            showApplicationError(m_dialogs, openError(path));
        // Cancelled or unreadable: the window stands as it did before the load, without a box
        // for a cancelled one.
        emit loadFailed();
        return false;
    }
    m_logLocalPath = localPath;
    takeOverLog(loader.takeResult(), path);
    return true;
}

// Where a loaded log enters the window. Every step here costs the same for a log of ten lines and
// one of millions: the memos take their lines by swapping, and what they held before is let go
// of on another thread.
void FileActions::takeOverLog(LoadedLog log, const QString& path)
{
    MemoEdit& logMemo = *m_memos.logMemo();
    std::string oldBytes = m_memos.takeLogBytes();
    std::vector<QString> oldLog = logMemo.replaceLines(std::move(log.lines));
    std::vector<QString> oldListing = m_memos.listingMemo()->replaceLines({});
    releaseInBackground(std::make_tuple(std::move(oldBytes), std::move(oldLog), std::move(oldListing)));
    m_memos.keepLogBytes(std::move(log.bytes));
    m_memos.setLogName(fileNameOf(path).toStdString());
    m_logFileName = path;
    m_routeFileName = fileNameOf(path);
    logMemo.setEnabled(true);
    m_memos.logCaption()->setText(QStringLiteral("NMEA LOG - Datens\u00E4tze := %1").arg(memoLineCount(logMemo)));
    m_statusText.setText(QStringLiteral("GPS Log Datei = ") + m_logFileName);
    emit logReplaced();
}

// The listing's text with CR LF after every line, as Windows-1252; nothing (after a box naming
// the line) when it holds a character that the code page cannot hold. A UTF-8 format's listing
// is UTF-8 without a byte-order mark, and for an XML format nothing (after a box naming line and
// column of the first fault) when it is no longer well-formed.
std::optional<std::string> FileActions::listingBytes()
{
    const MemoEdit& listing = *m_memos.listingMemo();
    const route::FormatRow& format = route::formatOf(m_options.format);
    if (format.encoding != route::FileEncoding::Windows1252) {
        const QString text = listing.toPlainText();
        if (format.syntax == route::DocumentSyntax::Xml) {
            QXmlStreamReader xml(text);
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError()) {
                m_dialogs.message(malformedDocumentBox(format, QStringLiteral("kein wohlgeformtes XML"),
                                                       xml.lineNumber(), xml.columnNumber()));
                return std::nullopt;
            }
        }
        if (format.syntax == route::DocumentSyntax::Json) {
            const QByteArray utf8 = text.toUtf8();
            QJsonParseError error;
            QJsonDocument::fromJson(utf8, &error);
            if (error.error != QJsonParseError::NoError) {
                // The parser gives a byte offset: the box gives the line and the character in it.
                const QByteArray before = utf8.left(error.offset);
                const qsizetype lineStart = before.lastIndexOf('\n') + 1;
                m_dialogs.message(malformedDocumentBox(format, QStringLiteral("kein g\u00FCltiges JSON"),
                                                       before.count('\n') + 1,
                                                       QString::fromUtf8(before.mid(lineStart)).size() + 1));
                return std::nullopt;
            }
        }
        return withCrLf(text).toStdString();
    }
    int failedLine = 0;
    if (std::optional<std::string> bytes = cp1252Lines(listing, failedLine))
        return bytes;
    showApplicationError(m_dialogs, unsavableLineMessage(failedLine));
    return std::nullopt;
}

void FileActions::saveRoute()
{
    const route::FormatRow& format = route::formatOf(m_options.format);
    const QString extension =
        QString::fromUtf8(format.extension.data(), static_cast<qsizetype>(format.extension.size()));
    FileRequest request;
    request.title = QString::fromUtf8(format.saveTitle.data(), static_cast<qsizetype>(format.saveTitle.size()));
    request.filter = QString::fromUtf8(format.saveFilter.data(), static_cast<qsizetype>(format.saveFilter.size()));
    request.defaultSuffix = extension.mid(1);
    request.folder = m_saveFolder;
    request.fileName = withExtension(m_routeFileName, extension);
    // A binary format's file is made by the run: without one in this format there is nothing to save.
    const bool binary = format.encoding == route::FileEncoding::Binary;
    if (binary && (!m_runner || m_runner->binaryFormat() != format.number || m_runner->binaryFile().empty())) {
        showApplicationError(m_dialogs, QStringLiteral("Keine %1-Daten vorhanden: bitte zuerst die Routendaten "
                                                       "erzeugen")
                                            .arg(fromCp1252(format.captionLabel).trimmed()));
        return;
    }
    const std::optional<QString> chosen = m_dialogs.saveFileName(request);
    if (!chosen)
        return;
    if (binary) {
        if (m_runner->partBinaryFiles().size() > 1)
            writeParts(*chosen, m_runner->partBinaryFiles());
        else
            writeRouteFile(*chosen, m_runner->binaryFile());
        return;
    }
    // A document holds all its parts (several routes or tracks in one file): it has no markers.
    if (!format.document && listingPartCount() > 0) {
        const std::optional<std::vector<std::string>> parts = listingPartBytes();
        if (!parts)
            return;
        if (parts->size() > 1)
            writeParts(*chosen, *parts);
        else
            writeRouteFile(*chosen, parts->front());
        return;
    }
    const std::optional<std::string> bytes = listingBytes();
    if (!bytes)
        return;
    writeRouteFile(*chosen, *bytes);
}

// How many part marker lines the listing holds.
int FileActions::listingPartCount() const
{
    const MemoEdit& listing = *m_memos.listingMemo();
    int count = 0;
    for (int i = 0; i < listing.lineCount(); ++i)
        if (partOfLine(listing.line(i)) > 0)
            ++count;
    return count;
}

// The bytes of each part's file, in the order of the marker lines: the lines after a marker line
// up to the next one, each followed by CR LF, the listing's last line as a single file ends (with
// a line break only where the listing ends with one). Lines before the first marker line belong
// to the first part. Nothing (after a box naming the line) when a line holds a character that a
// Windows-1252 format cannot hold.
std::optional<std::vector<std::string>> FileActions::listingPartBytes()
{
    const MemoEdit& listing = *m_memos.listingMemo();
    const bool cp1252 = route::formatOf(m_options.format).encoding == route::FileEncoding::Windows1252;
    std::vector<std::string> parts(1);
    bool markerSeen = false;
    const int lastLine = listing.lineCount() - 1;
    for (int i = 0; i <= lastLine; ++i) {
        const QString line = listing.line(i);
        if (partOfLine(line) > 0) {
            if (markerSeen)
                parts.emplace_back();
            markerSeen = true;
            continue;
        }
        std::string bytes;
        if (cp1252) {
            const std::optional<std::string> encoded = toCp1252(line);
            if (!encoded) {
                showApplicationError(m_dialogs, unsavableLineMessage(i));
                return std::nullopt;
            }
            bytes = *encoded;
        } else {
            bytes = line.toStdString();
        }
        parts.back() += bytes;
        if (i < lastLine)
            parts.back() += "\r\n";
    }
    return parts;
}

// After the user agreed, one file per part, each written as a single route file is; a file that
// cannot be written ends the saving with its box, the parts before it written.
void FileActions::writeParts(const QString& path, const std::vector<std::string>& parts)
{
    const int count = static_cast<int>(parts.size());
    BoxRequest box;
    box.kind = BoxKind::Confirmation;
    box.title = QStringLiteral("Route in Teilen speichern");
    box.text = QStringLiteral("Die Route besteht aus %1 Teilen. Es werden %1 Dateien geschrieben: %2 bis %3.")
                   .arg(count)
                   .arg(fileNameOf(partPath(path, 1)), fileNameOf(partPath(path, count)));
    for (int part = 1; part <= count; ++part)
        if (QFileInfo::exists(partPath(path, part))) {
            box.text += QStringLiteral("\rVorhandene Dateien dieser Namen werden ersetzt.");
            break;
        }
    box.buttons = {BoxButton::Yes, BoxButton::No};
    box.focus = BoxButton::Yes;
    box.escape = BoxButton::No;
    if (m_dialogs.message(box) != BoxButton::Yes)
        return;
    for (int part = 1; part <= count; ++part)
        if (!writeRouteFile(partPath(path, part), parts[static_cast<std::size_t>(part - 1)]))
            return;
    // The next save offers the name chosen, not the last part's.
    m_routeFileName = path;
}

// Whole or not at all: the file is replaced only once every byte is written, and keeps its mode,
// owner and group. A link is followed; anything but a regular file the user may write is refused,
// and so is the log file loaded (also through a link or a second name), which the listing would
// replace for good.
bool FileActions::writeRouteFile(const QString& path, const std::string& bytes)
{
    const QFileInfo target(path);
    struct stat targetStatus {};
    struct stat logStatus {};
    if (::stat(QFile::encodeName(path).constData(), &targetStatus) == 0 &&
        ::stat(m_logLocalPath.constData(), &logStatus) == 0 && targetStatus.st_dev == logStatus.st_dev &&
        targetStatus.st_ino == logStatus.st_ino) {
        showApplicationError(m_dialogs, QStringLiteral("Datei %1 ist das geladene Log %2 selbst und wird nicht "
                                                       "\u00FCberschrieben")
                                            .arg(path, m_logFileName));
        return false;
    }
    if (target.isFile() && !target.isWritable()) {
        showApplicationError(m_dialogs,
                             QStringLiteral("Datei %1 ist schreibgesch\u00FCtzt und wird nicht ersetzt").arg(path));
        return false;
    }
    core::WholeFileWriter file(std::filesystem::path(QFile::encodeName(path).toStdString()),
                               core::ReadOnlyTarget::Keep);
    if ((target.exists() && !target.isFile()) || !file.isOpen()) {
        showApplicationError(m_dialogs, createError(path));
        return false;
    }
    if (!file.write(bytes) || !file.commit()) {
        showApplicationError(m_dialogs, QStringLiteral("Stream-Write-Fehler"));
        return false;
    }
    m_routeFileName = path;
    m_saveFolder = folderOf(path);
    return true;
}

bool FileActions::canDrop(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    return !urls.isEmpty() && urls.constFirst().isLocalFile();
}

void FileActions::drop(QDropEvent& event)
{
    if (!canDrop(*event.mimeData()) || m_loading)
        return;
    event.acceptProposedAction();
    // Loaded once the drop has ended, so that the program the file came from is not kept
    // waiting for the load.
    const QByteArray path = localFilePath(event.mimeData()->urls().constFirst());
    QTimer::singleShot(0, this, [this, path] { loadLocalFile(path); });
}

} // namespace kolvanto::ui
