#include "core/LocaleChars.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

#include <string>
#include <string_view>

namespace kolvanto::core {
namespace {

struct TimeFormat {
    std::string pattern;
    char separator = 0;
};

// Turns a strftime time format into the long time format of RunOptions, noting the first
// separator between two fields as the time separator.
void translate(std::string_view posix, std::string_view ampmFormat, TimeFormat& out, int depth)
{
    for (std::size_t i = 0; i < posix.size(); ++i) {
        const char c = posix[i];
        if (c != '%') {
            const bool separator = c != ' ' && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
            if (separator && out.separator == 0)
                out.separator = c;
            if (separator && c == out.separator)
                out.pattern.push_back(':');
            else if (separator || c == ' ')
                out.pattern.push_back(c);
            continue;
        }
        if (++i == posix.size())
            break;
        switch (posix[i]) {
        case 'H':
        case 'I':
            out.pattern += "hh";
            break;
        case 'k':
        case 'l':
            out.pattern += "h";
            break;
        case 'M':
            out.pattern += "mm";
            break;
        case 'S':
            out.pattern += "ss";
            break;
        case 'p':
        case 'P':
            out.pattern += "AMPM";
            break;
        case 'T':
            translate("%H:%M:%S", ampmFormat, out, depth + 1);
            break;
        case 'R':
            translate("%H:%M", ampmFormat, out, depth + 1);
            break;
        case 'r':
            if (depth == 0)
                translate(ampmFormat, ampmFormat, out, depth + 1);
            break;
        default:
            break;
        }
    }
}

bool usableChar(const char* text)
{
    return text != nullptr && text[0] != '\0' && text[1] == '\0' && static_cast<unsigned char>(text[0]) < 0x80;
}

} // namespace

void takeUserLocale(RunOptions& options)
{
    // Only the two categories read: loading all of them took longer than a short conversion.
    locale_t user = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return;
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    if (usableChar(radix))
        options.decimalChar = radix[0];

    TimeFormat format;
    translate(nl_langinfo_l(T_FMT, user), nl_langinfo_l(T_FMT_AMPM, user), format, 0);
    if (format.pattern.find("hh") != std::string::npos || format.pattern.find('h') != std::string::npos) {
        options.longTimeFormat = format.pattern;
        options.timeChar = format.separator != 0 ? format.separator : ':';
        options.amText = nl_langinfo_l(AM_STR, user);
        options.pmText = nl_langinfo_l(PM_STR, user);
    }
    freelocale(user);
}

void setLocaleChars(RunOptions& options, char decimalChar, char timeChar)
{
    options.decimalChar = decimalChar;
    options.timeChar = timeChar;
    options.longTimeFormat = "hh:mm:ss";
}

} // namespace kolvanto::core
