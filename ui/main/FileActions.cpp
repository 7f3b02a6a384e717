#include "ui/main/FileActions.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QXmlStreamReader>

#include "core/RunOptions.h"
#include "core/WholeFileWriter.h"
#include "ui/dialogs/ApplicationError.h"
#include "ui/dialogs/DialogSeam.h"
#include "ui/main/MemoArea.h"
#include "ui/text/TextCodec.h"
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

// The first line of the memo text holding a character that Windows-1252 has no place for.
QString unsavableLineMessage(const QString& memoText)
{
    const QStringList lines = memoText.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!toCp1252(lines[i]))
            return QStringLiteral("Zeile %1 der Routendaten enth\u00E4lt Zeichen, die im Zeichensatz Windows-1252 "
                                  "nicht gespeichert werden k\u00F6nnen; es wurde nichts geschrieben")
                .arg(i + 1);
    }
    return {};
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
    QPlainTextEdit& log = *m_memos.logMemo();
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
    const QByteArray content = file.readAll();
    file.close();
    std::string bytes = withLineFeeds(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    log.setPlainText(fromCp1252(bytes));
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
    const QString text = memoText(*m_memos.listingMemo());
    if (m_options.format == core::OutputFormat::GPX) {
        QXmlStreamReader xml(text);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError()) {
            m_dialogs.message(malformedGpxBox(xml.lineNumber(), xml.columnNumber()));
            return std::nullopt;
        }
        return withCrLf(text).toStdString();
    }
    if (std::optional<std::string> bytes = toCp1252(withCrLf(text)))
        return bytes;
    showApplicationError(m_dialogs, unsavableLineMessage(text));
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
// owner and group. A link is followed; anything but a regular file the user may write is refused.
void FileActions::writeRouteFile(const QString& path, const std::string& bytes)
{
    const QFileInfo target(path);
    core::WholeFileWriter file(std::filesystem::path(QFile::encodeName(path).toStdString()),
                               core::ReadOnlyTarget::Keep);
    if ((target.exists() && (!target.isFile() || !target.isWritable())) || !file.isOpen()) {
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
