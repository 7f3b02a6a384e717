#pragma once

#include "ui/help/RtfState.h"

#include <QChar>
#include <QFont>
#include <QtGlobal>

#include <optional>
#include <string_view>

// The control words the reader knows, and the small conversions it shares.
namespace kolvanto::ui::rtf {

// Control words are at most 32 letters long; longer runs of letters name nothing we know.
constexpr qsizetype kMaxWordLength = 32;
// Parameters are 16-bit in the format, but writers put larger numbers in some (\bin, \rsid).
constexpr long long kMaxParam = 1'000'000'000;
// Sizes and lengths beyond these make no sense on screen and would only slow the layout down.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 400;
constexpr int kMaxTwips = 31680; // 22 inches
// Font names longer than this are not names.
constexpr qsizetype kMaxFontName = 128;

struct ControlWord {
    std::string_view name;
    int param = 0;
    bool hasParam = false;
};

// The character a word such as \tab or \emdash stands for.
std::optional<char16_t> specialChar(std::string_view name);
// The character property a toggle such as \b or \v switches, or null.
bool CharState::*charToggle(std::string_view name);
// The paragraph length in twips a word such as \li or \sb sets, or null.
int ParaState::*paraMetric(std::string_view name);
// The style hint of a font family word such as \froman.
std::optional<QFont::StyleHint> fontFamily(std::string_view name);
// The alignment of \ql, \qr, \qc or \qj.
std::optional<Qt::Alignment> alignment(std::string_view name);
// True for a group whose content is not part of the running text.
bool isSkippedDestination(std::string_view name);
// True for a word that ends a paragraph.
bool isParagraphEnd(std::string_view name);

// A byte of the document's code page, Windows-1252, as a character.
QChar cp1252Char(unsigned char byte);
// Control characters other than the tab are noise in the text.
bool isControlChar(char16_t ch);
// The value of a hex digit, or -1.
int hexValue(unsigned char c);
int clampParam(long long value);
double twipsToPixels(int twips);

} // namespace kolvanto::ui::rtf
