#include "ui/main/FileActions.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include "core/RunOptions.h"
#include "core/WholeFileWriter.h"
#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/MemoArea.h"
#include "ui/main/RunProgress.h"
#include "ui/text/TextCodec.h"
#include "ui/widgets/MemoEdit.h"
#include "ui/widgets/MemoText.h"

namespace kolvanto::ui {

namespace {

struct SaveFormat {
    QString extension;
    QString filter;
    QString defaultSuffix;
};

SaveFormat saveFormatOf(const core::RunOptions& options)
{
    switch (options.format) {
    case core::OutputFormat::MN42:
        return {QStringLiteral(".rte"), QStringLiteral("Navigon MN4.2 Routendatei (*.rte)"), QStringLiteral("rte")};
    case core::OutputFormat::AutoRoute:
        return {QStringLiteral(".csv"), QStringLiteral("Microsoft AutoRoute Importdatei (*.csv)"),
                QStringLiteral("csv")};
    case core::OutputFormat::GPX:
        return {QStringLiteral(".gpx"), QStringLiteral("GPX-Datei (*.gpx)"), QStringLiteral("gpx")};
    case core::OutputFormat::CSV:
        break;
    }
    return {QStringLiteral(".csv"), QStringLiteral("CSV Dateiformat \"Semikolon getrennt\" (*.csv)"),
            QStringLiteral("csv")};
}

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

// The box that refuses to save a GPX listing that is no longer well-formed XML.
BoxRequest malformedGpxBox(qint64 line, qint64 column)
{
    BoxRequest box;
    box.kind = BoxKind::Error;
    box.title = QStringLiteral("Fehler");
    box.text = QStringLiteral("Die GPX-Routendaten sind kein wohlgeformtes XML mehr: Fehler in Zeile %1, Spalte %2. "
                              "Es wurde nichts geschrieben.")
                   .arg(line)
                   .arg(column);
    box.buttons = {BoxButton::Ok};
    box.focus = BoxButton::Ok;
    box.defaultButton = BoxButton::Ok;
    box.escape = BoxButton::Ok;
    return box;
}

// How much of a log goes into the memo in one step: small enough that a long load repaints the
// window often, large enough that the steps cost nothing beside the text.
constexpr std::size_t kLoadStepBytes = 256 * 1024;

// The whole content of an open file. A file that grows while it is read is read to its end; a
// read error ends the content where it happened, as reading the file whole did.
std::string readWhole(QFile& file)
{
    std::string bytes;
    const qint64 expected = file.isSequential() ? 0 : file.size();
    bytes.resize(static_cast<std::size_t>(std::max<qint64>(expected, 0)) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const qint64 got = file.read(bytes.data() + filled, static_cast<qint64>(bytes.size() - filled));
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

// Where the load step starting at `from` ends: after the first line feed at or past the step's
// size, so that no line is split between two steps.
std::size_t loadStepEnd(std::string_view bytes, std::size_t from)
{
    if (bytes.size() - from <= kLoadStepBytes)
        return bytes.size();
    const std::size_t lineFeed = bytes.find('\n', from + kLoadStepBytes);
    return lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
}

// The memo's text becomes the log's, a step at a time, without the undo history a typed text
// would get: the memo afterwards is as setPlainText leaves it (caret at the start, nothing to
// undo). False when the progress display's "Abbrechen" or Esc ended the load.
bool fillLogMemo(MemoEdit& log, std::string_view bytes, RunProgress* progress)
{
    std::size_t from = loadStepEnd(bytes, 0);
    log.setPlainText(fromCp1252(bytes.substr(0, from)));
    while (from < bytes.size()) {
        // Progress in KiB, so that a log of more than 2 GiB still counts in an int.
        if (progress && !progress->advance(static_cast<int>(from / 1024)))
            return false;
        const std::size_t to = loadStepEnd(bytes, from);
        log.appendText(fromCp1252(bytes.substr(from, to - from)));
        from = to;
    }
    return true;
}

} // namespace

FileActions::FileActions(MemoArea& memos, QLabel& statusText, DialogSeam& dialogs, const core::RunOptions& options,
                         QObject* parent)
    : QObject(parent), m_memos(memos), m_statusText(statusText), m_dialogs(dialogs), m_options(options)
{
}

void FileActions::openLog()
{
    FileRequest request;
    request.title = QStringLiteral("NMEA Datei laden");
    request.filter = QStringLiteral("NMEA Daten(*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    request.folder = m_openFolder;
    request.fileName = m_openFileName.isEmpty() ? QStringLiteral("*.txt") : m_openFileName;
    const std::optional<QString> chosen = m_dialogs.openFileName(request);
    if (!chosen)
        return;
    loadLogFile(*chosen);
}

bool FileActions::loadLogFile(const QString& path)
{
    MemoEdit& log = *m_memos.logMemo();
    log.clear();
    m_memos.listingMemo()->clear();
    m_logFileName = path;
    m_routeFileName = fileNameOf(path);
    m_openFolder = folderOf(path);
    m_openFileName = path;

    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        showApplicationError(m_dialogs, openError(path));
        return false;
    }
    std::string bytes = readWhole(file);
    file.close();
    toLineFeeds(bytes);
    if (m_progress)
        m_progress->start(static_cast<int>(bytes.size() / 1024));
    const bool loaded = fillLogMemo(log, bytes, m_progress);
    if (m_progress)
        m_progress->finish();
    if (!loaded) {
        // Cancelled: the window stands as before a log was loaded, without a box.
        log.clear();
        m_memos.logCaption()->setText(QStringLiteral("NMEA LOG - Datens\u00E4tze := %1").arg(memoLineCount(log)));
        return false;
    }
    m_memos.keepLogBytes(std::move(bytes));
    m_memos.setLogName(fileNameOf(path).toStdString());
    log.setEnabled(true);
    m_memos.logCaption()->setText(QStringLiteral("NMEA LOG - Datens\u00E4tze := %1").arg(memoLineCount(log)));
    m_statusText.setText(QStringLiteral("GPS Log Datei = ") + m_logFileName);
    return true;
}

// The listing's text with CR LF after every line, as Windows-1252; nothing (after a box naming
// the line) when it holds a character that the code page cannot hold. A GPX listing is UTF-8
// without a byte-order mark, and nothing (after a box naming line and column of the first fault)
// when it is no longer well-formed XML.
std::optional<std::string> FileActions::listingBytes()
{
    const MemoEdit& listing = *m_memos.listingMemo();
    if (m_options.format == core::OutputFormat::GPX) {
        const QString text = listing.toPlainText();
        QXmlStreamReader xml(text);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError()) {
            m_dialogs.message(malformedGpxBox(xml.lineNumber(), xml.columnNumber()));
            return std::nullopt;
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
    const SaveFormat format = saveFormatOf(m_options);
    FileRequest request;
    request.title = QStringLiteral("GPS Daten im MN|4 Format speichern");
    request.filter = format.filter;
    request.defaultSuffix = format.defaultSuffix;
    request.folder = m_saveFolder;
    request.fileName = withExtension(m_routeFileName, format.extension);
    const std::optional<QString> chosen = m_dialogs.saveFileName(request);
    if (!chosen)
        return;
    const std::optional<std::string> bytes = listingBytes();
    if (!bytes)
        return;
    writeRouteFile(*chosen, *bytes);
}

// Whole or not at all: the file is replaced only once every byte is written, and keeps its mode,
// owner and group. A link is followed; anything but a regular file the user may write is refused,
// and so is the log file loaded (also through a link or a second name), which the listing would
// replace for good.
void FileActions::writeRouteFile(const QString& path, const std::string& bytes)
{
    const QFileInfo target(path);
    struct stat targetStatus {};
    struct stat logStatus {};
    if (::stat(QFile::encodeName(path).constData(), &targetStatus) == 0 &&
        ::stat(QFile::encodeName(m_logFileName).constData(), &logStatus) == 0 &&
        targetStatus.st_dev == logStatus.st_dev && targetStatus.st_ino == logStatus.st_ino) {
        showApplicationError(m_dialogs, QStringLiteral("Datei %1 ist das geladene Log %2 selbst und wird nicht "
                                                       "\u00FCberschrieben")
                                            .arg(path, m_logFileName));
        return;
    }
    if (target.isFile() && !target.isWritable()) {
        showApplicationError(m_dialogs,
                             QStringLiteral("Datei %1 ist schreibgesch\u00FCtzt und wird nicht ersetzt").arg(path));
        return;
    }
    core::WholeFileWriter file(std::filesystem::path(QFile::encodeName(path).toStdString()),
                               core::ReadOnlyTarget::Keep);
    if ((target.exists() && !target.isFile()) || !file.isOpen()) {
        showApplicationError(m_dialogs, createError(path));
        return;
    }
    if (!file.write(bytes) || !file.commit()) {
        showApplicationError(m_dialogs, QStringLiteral("Stream-Write-Fehler"));
        return;
    }
    m_routeFileName = path;
    m_saveFolder = folderOf(path);
}

bool FileActions::canDrop(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    return !urls.isEmpty() && urls.constFirst().isLocalFile();
}

void FileActions::drop(QDropEvent& event)
{
    if (!canDrop(*event.mimeData()))
        return;
    event.acceptProposedAction();
    loadLogFile(event.mimeData()->urls().constFirst().toLocalFile());
}

} // namespace kolvanto::ui
