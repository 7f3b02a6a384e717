#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kolvanto::core {

// The code point of one Windows-1252 byte; the five bytes the code page leaves undefined stand for
// U+0081, U+008D, U+008F, U+0090 and U+009D.
char32_t codePoint(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int byteFor(char32_t cp);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined map to U+0080 ff.
std::string cp1252ToUtf8(std::string_view text);

// UTF-8 as Windows-1252; nothing when a character has no place in the code page or the text is
// not valid UTF-8.
std::optional<std::string> utf8ToCp1252(std::string_view text);

} // namespace kolvanto::core
