#include "ui/text/TextCodec.h"

#include <cstring>

#include "core/Cp1252.h"

namespace kolvanto::ui {

namespace {

// The Windows-1252 bytes of a text: the byte of each character, or nothing at the first one the
// code page cannot hold unless a substitute byte is given. A surrogate pair is one character.
std::optional<std::string> encode(QStringView text, std::optional<char> substitute)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const int byte = QChar::isSurrogate(unit) ? -1 : core::byteFor(unit);
        if (byte >= 0) {
            bytes.push_back(static_cast<char>(byte));
            continue;
        }
        if (!substitute)
            return std::nullopt;
        bytes.push_back(*substitute);
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return bytes;
}

} // namespace

QString fromCp1252(std::string_view bytes)
{
    // Windows-1252 is Latin-1 but for the bytes 0x80 to 0x9F.
    QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar& c : text) {
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = QChar(static_cast<char16_t>(core::codePoint(static_cast<unsigned char>(c.unicode()))));
    }
    return text;
}

std::string toCp1252Lossy(QStringView text)
{
    return *encode(text, kSubstitute);
}

std::optional<std::string> toCp1252(QStringView text)
{
    return encode(text, std::nullopt);
}

void toLineFeeds(std::string& bytes)
{
    // Most logs end their lines in CR LF or LF alone: the bytes before the first CR stay put.
    const std::size_t firstCr = bytes.find('\r');
    if (firstCr == std::string::npos)
        return;
    // From one CR to the next, the bytes between move down as one block.
    char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t out = firstCr;
    std::size_t in = firstCr;
    while (in < size) {
        data[out++] = '\n'; // data[in] is a CR
        ++in;
        if (in < size && data[in] == '\n')
            ++in;
        const void* nextCr = std::memchr(data + in, '\r', size - in);
        const std::size_t end = nextCr ? static_cast<std::size_t>(static_cast<const char*>(nextCr) - data) : size;
        std::memmove(data + out, data + in, end - in);
        out += end - in;
        in = end;
    }
    bytes.resize(out);
}

QString withCrLf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace kolvanto::ui
