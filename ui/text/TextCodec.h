#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace kolvanto::ui {

// Every log, route and settings file is in Windows-1252; the conversions here use the engine's own
// table of the code page (core/Cp1252.h), so the window needs no codec of Qt's.

// The byte that stands for a character the code page cannot hold: SUB, as conversions commonly use.
inline constexpr char kSubstitute = '\x1A';

// Windows-1252 bytes as text for the window.
QString fromCp1252(std::string_view bytes);

// The text as Windows-1252 bytes, a character the code page cannot hold as the substitute byte.
std::string toCp1252Lossy(QStringView text);

// The text as Windows-1252 bytes; nothing when a character has no place in the code page.
std::optional<std::string> toCp1252(QStringView text);

// Makes CR LF, a lone CR and a lone LF in the bytes of a file each one line feed, in place.
void toLineFeeds(std::string& bytes);

// The text with every line feed written as CR LF.
QString withCrLf(QString text);

} // namespace kolvanto::ui
