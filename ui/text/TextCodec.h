#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace kolvanto::ui {

// The code page of every log, route and settings file.
inline constexpr const char* kCodePage = "windows-1252";

// Nothing when Qt can convert the code page; otherwise the message that the program cannot start
// without it. The window's text conversions need windows-1252 and have no fallback.
std::optional<QString> missingCodePage(const char* codePage = kCodePage);

// Windows-1252 bytes as text for the window.
QString fromCp1252(std::string_view bytes);

// The text as Windows-1252 bytes, a character the code page cannot hold as the substitute byte.
std::string toCp1252Lossy(QStringView text);

// The text as Windows-1252 bytes; nothing when a character has no place in the code page.
std::optional<std::string> toCp1252(QStringView text);

// The bytes of a file with CR LF, a lone CR and a lone LF each made one line feed.
std::string withLineFeeds(std::string_view bytes);

// A memo's text as it stands, every character kept (a no-break space too) and every line break
// a line feed.
QString memoText(const QPlainTextEdit& memo);

// The text with every line feed written as CR LF.
QString withCrLf(QString text);

} // namespace kolvanto::ui
