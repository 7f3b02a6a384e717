#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace kolvanto {

// Windows-1252 bytes as text for the window.
QString fromCp1252(std::string_view bytes);

// The text as Windows-1252 bytes, a character the code page cannot hold as the substitute byte.
std::string toCp1252Lossy(QStringView text);

// The text as Windows-1252 bytes; nothing when a character has no place in the code page.
std::optional<std::string> toCp1252(QStringView text);

// Windows-1252 bytes of a file as memo text: CR LF, a lone CR and a lone LF each become one
// line break ('\n', as the memo holds it).
QString memoTextFromFile(std::string_view bytes);

// The memo's text with every line break written as CR LF.
QString withCrLf(QString memoText);

} // namespace kolvanto
