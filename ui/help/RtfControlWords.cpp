/*
 * Answers an RTF reader's questions about control words and turns raw bytes and numbers into
 * usable values. The word lookups search small constant tables by exact, case-sensitive name. For
 * a word not listed they return an empty optional, a null member pointer or false, so a caller can
 * try one lookup after another. Nothing is remembered between calls.
 */
#include "ui/help/RtfControlWords.h"

#include "core/Cp1252.h"

#include <algorithm>
#include <iterator>

namespace kolvanto::ui::rtf {
namespace {

constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch

// The result points into the table itself, so the table must outlive it; null means the name is
// not listed.
template <typename Entry, std::size_t N> const Entry* findEntry(const Entry (&table)[N], std::string_view name)
{
    const auto* it =
        std::find_if(std::begin(table), std::end(table), [name](const Entry& e) { return e.name == name; });
    return it == std::end(table) ? nullptr : it;
}

template <std::size_t N> bool contains(const std::string_view (&names)[N], std::string_view name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

struct SpecialChar {
    std::string_view name;
    char16_t ch;
};
// Table cells become tabs, so the cells of a row stay apart in running text. U+2028 is Qt's line
// separator: it breaks the line without starting a new paragraph.
constexpr SpecialChar kSpecialChars[] = {
    {"tab", u'\t'},         {"cell", u'\t'},          {"nestcell", u'\t'},      {"line", u'\u2028'},
    {"emdash", u'\u2014'},  {"endash", u'\u2013'},    {"bullet", u'\u2022'},    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'},
    {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},   {"zwnj", u'\u200C'},
};

struct CharToggle {
    std::string_view name;
    // A pointer to member names the field without needing a state object; a caller applies it as
    // state.*flag, after checking it for null.
    bool CharState::*flag;
};
constexpr CharToggle kCharToggles[] = {
    {"b", &CharState::bold},         {"i", &CharState::italic}, {"strike", &CharState::strike},
    {"striked", &CharState::strike}, {"v", &CharState::hidden},
};

struct ParaMetric {
    std::string_view name;
    int ParaState::*twips;
};
// Both spellings of an indent, such as "li" and "lin", lead to the same field, so the one applied
// last decides.
constexpr ParaMetric kParaMetrics[] = {
    {"li", &ParaState::leftTwips},   {"lin", &ParaState::leftTwips},     {"ri", &ParaState::rightTwips},
    {"rin", &ParaState::rightTwips}, {"fi", &ParaState::firstLineTwips}, {"sb", &ParaState::beforeTwips},
    {"sa", &ParaState::afterTwips},
};

struct FontFamilyWord {
    std::string_view name;
    QFont::StyleHint hint;
};
constexpr FontFamilyWord kFontFamilies[] = {
    {"froman", QFont::Serif},    {"fswiss", QFont::SansSerif},  {"fmodern", QFont::TypeWriter},
    {"fscript", QFont::Cursive}, {"fdecor", QFont::Decorative},
};

struct AlignmentWord {
    std::string_view name;
    Qt::Alignment alignment;
};
constexpr AlignmentWord kAlignments[] = {
    {"ql", Qt::AlignLeft},
    {"qr", Qt::AlignRight},
    {"qc", Qt::AlignHCenter},
    {"qj", Qt::AlignJustify},
};

// Only whole words match: "header" does not cover "headerl", so each variant needs its own entry.
constexpr std::string_view kSkippedDestinations[] = {
    "stylesheet",   "info",       "pict",      "header",    "headerl",    "headerr", "headerf",   "footer",
    "footerl",      "footerr",    "footerf",   "footnote",  "object",     "objdata", "listtable", "listoverridetable",
    "revtbl",       "rsidtbl",    "filetbl",   "fldinst",   "nonshppict", "xe",      "tc",        "txe",
    "rxe",          "annotation", "atnid",     "atnauthor", "atndate",    "atnref",  "themedata", "datastore",
    "latentstyles", "private",    "generator", "falt",
};

constexpr std::string_view kParagraphEnds[] = {"par", "sect", "page", "row", "nestrow"};

} // namespace

std::optional<char16_t> specialChar(std::string_view name)
{
    if (const auto* entry = findEntry(kSpecialChars, name))
        return entry->ch;
    return std::nullopt;
}

bool CharState::*charToggle(std::string_view name)
{
    const auto* entry = findEntry(kCharToggles, name);
    return entry == nullptr ? nullptr : entry->flag;
}

int ParaState::*paraMetric(std::string_view name)
{
    const auto* entry = findEntry(kParaMetrics, name);
    return entry == nullptr ? nullptr : entry->twips;
}

std::optional<QFont::StyleHint> fontFamily(std::string_view name)
{
    if (const auto* entry = findEntry(kFontFamilies, name))
        return entry->hint;
    return std::nullopt;
}

std::optional<Qt::Alignment> alignment(std::string_view name)
{
    if (const auto* entry = findEntry(kAlignments, name))
        return entry->alignment;
    return std::nullopt;
}

bool isSkippedDestination(std::string_view name)
{
    return contains(kSkippedDestinations, name);
}

bool isParagraphEnd(std::string_view name)
{
    return contains(kParagraphEnds, name);
}

QChar cp1252Char(unsigned char byte)
{
    // The code point must fit one UTF-16 unit, as the cast would cut off higher bits.
    return QChar(static_cast<char16_t>(core::codePoint(byte)));
}

bool isControlChar(char16_t ch)
{
    // Carriage return and line feed count as control characters here, tab does not. Codes 0x80 to
    // 0x9F are not caught.
    return (ch < 0x20 && ch != u'\t') || ch == 0x7F;
}

// 'C' gives 67 - 65 + 10 = 12. The -1 for a non-digit must be tested before two digits are
// combined into a byte.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int clampParam(long long value)
{
    // The clamp works in long long, before the cast. The other way round, 4294967297 would wrap to
    // 1 in a 32-bit int and pass as a small number.
    return static_cast<int>(std::clamp(value, -kMaxParam, kMaxParam));
}

double twipsToPixels(int twips)
{
    // Dividing by a double keeps fractions: within the limits, 20 twips give about 1.33 pixels.
    // Negative values, as a hanging first line has, keep their sign.
    return std::clamp(twips, -kMaxTwips, kMaxTwips) / kTwipsPerPixel;
}

} // namespace kolvanto::ui::rtf
