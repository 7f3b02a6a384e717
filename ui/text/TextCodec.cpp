#include "ui/text/TextCodec.h"

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>

namespace kolvanto::ui {

std::optional<QString> missingCodePage(const char* codePage)
{
    if (QStringDecoder(codePage).isValid() && QStringEncoder(codePage).isValid())
        return std::nullopt;
    return QStringLiteral("Der Zeichensatz %1 wird von dieser Qt-Installation nicht unterst\u00FCtzt. "
                          "Kolvanto kann ohne ihn keine Dateien lesen oder schreiben und wird beendet.")
        .arg(QString::fromLatin1(codePage));
}

QString fromCp1252(std::string_view bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toCp1252Lossy(QStringView text)
{
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
}

std::optional<std::string> toCp1252(QStringView text)
{
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes.toStdString();
}

std::string withLineFeeds(std::string_view bytes)
{
    std::string joined;
    joined.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            joined.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            joined.push_back(c);
        }
    }
    return joined;
}

QString memoText(const QPlainTextEdit& memo)
{
    return memo.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString withCrLf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace kolvanto::ui
