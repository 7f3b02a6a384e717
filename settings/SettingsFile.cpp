#include "settings/SettingsFile.h"

#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsIo.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsValues.h"

#include <algorithm>
#include <array>
#include <span>
#include <variant>
#include <vector>

// The file's bytes are Windows-1252 and pass through unchanged; names match without regard to case
// (ASCII letters only, which all our names are).
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace kolvanto::settings {

namespace fs = std::filesystem;

namespace {

// The field of Settings that each key of settingsKeys() reads into, in the same order.
using Field = std::variant<int Settings::*, bool Settings::*, double Settings::*, std::string Settings::*>;

const std::array<Field, 34> kFields{
    &Settings::formatNumber,      &Settings::showInfo,         &Settings::windowHeight,
    &Settings::windowWidth,       &Settings::windowTop,        &Settings::windowLeft,
    &Settings::logFrameHeight,    &Settings::logFrameWidth,    &Settings::listingFrameHeight,
    &Settings::listingFrameWidth, &Settings::rulesFrameHeight, &Settings::rulesFrameWidth,
    &Settings::distanceRule,      &Settings::distanceMetres,   &Settings::distanceMaxSpeed,
    &Settings::turnRule,          &Settings::turnDegrees,      &Settings::turnMinSpeed,
    &Settings::stopRule,          &Settings::stopMinutes,      &Settings::timeRule,
    &Settings::timeSeconds,       &Settings::minimumDistance,  &Settings::allFixes,
    &Settings::stopSpeed,         &Settings::startSpeed,       &Settings::altitudeCorrection,
    &Settings::csvSeparator,      &Settings::timeCorrection,   &Settings::logFolder,
    &Settings::routeFolder,       &Settings::showFindButton,   &Settings::showErrorMenu,
    &Settings::showErrors,
};

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

std::string cString(std::string_view text)
{
    return std::string(text);
}

// --- What the file holds around the entries -------------------------------------------------

enum class LineKind { Blank, Comment, Entry, Other };

// Classifies a line as the INI reader does: "[name]" and "key=value" are entries, lines that start
// with ';' or '#' comments; anything else is passed over by the reader.
LineKind kindOf(std::string_view line)
{
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return LineKind::Blank;
    line.remove_prefix(start);
    if (line.front() == ';' || line.front() == '#')
        return LineKind::Comment;
    if (line.front() == '[')
        return line.find(']') != std::string_view::npos ? LineKind::Entry : LineKind::Other;
    const auto equals = line.find('=');
    return equals != std::string_view::npos && equals > 0 ? LineKind::Entry : LineKind::Other;
}

struct Line {
    std::string_view text;
    std::size_t end; // offset just past the line's line break
};

std::vector<Line> splitLines(std::string_view data)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t stop = data.find_first_of("\r\n", start);
        if (stop == std::string_view::npos)
            stop = data.size();
        std::size_t next = stop;
        if (next < data.size())
            next += data.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({data.substr(start, stop - start), next});
        start = next;
    }
    return lines;
}

// The comment lines of a run of lines, blank lines between them kept, blank lines around dropped.
std::string commentBlock(std::span<const Line> lines)
{
    std::string block;
    std::string pendingBlanks;
    for (const Line& line : lines) {
        const LineKind kind = kindOf(line.text);
        if (kind == LineKind::Blank && !block.empty())
            pendingBlanks += '\n';
        if (kind != LineKind::Comment)
            continue;
        block += pendingBlanks;
        block.append(line.text) += '\n';
        pendingBlanks.clear();
    }
    return block;
}

struct SplitFile {
    std::string_view entries; // everything up to and including the last entry
    std::string leading;      // comments of a file that holds no entry at all
    std::string trailing;     // comments after the last entry
};

// The INI reader keeps a comment only with the entry that follows it: comments after the last
// entry, or in a file without entries, are taken aside here and written back where they stood.
SplitFile splitAtLastEntry(std::string_view data)
{
    const std::vector<Line> lines = splitLines(data);
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const Line& line) { return kindOf(line.text) == LineKind::Entry; });
    if (last == lines.rend())
        return {{}, commentBlock(lines), {}};
    const auto firstAfter = last.base();
    const std::span<const Line> rest(firstAfter, lines.end());
    return {data.substr(0, last->end), {}, commentBlock(rest)};
}

// --- Reading one value of each kind ----------------------------------------------------------

struct ReadContext {
    const SettingsKey& key;
    const char* fileValue; // nullptr for a missing key
    char decimalChar;
    std::string_view programDir;
};

int readInteger(const ReadContext& context)
{
    const int fallback = parseIntegerValue(context.key.defaultValue).value_or(0);
    int value = context.fileValue ? parseIntegerValue(unquoted(context.fileValue)).value_or(fallback) : fallback;
    // A spin field clamps whatever it is given to its range.
    if (context.key.hasRange)
        value = std::clamp(value, context.key.minimum, context.key.maximum);
    return value;
}

bool readBoolean(const ReadContext& context)
{
    return readInteger(context) != 0;
}

double readDecimal(const ReadContext& context)
{
    const double fallback = parseDecimalValue(context.key.defaultValue, '.').value_or(0);
    if (!context.fileValue)
        return fallback;
    return parseDecimalValue(unquoted(context.fileValue), context.decimalChar).value_or(fallback);
}

std::string readText(const ReadContext& context)
{
    if (context.fileValue)
        return unquoted(context.fileValue);
    // The start folders have no fixed default: they start in the program's folder.
    if (context.key.defaultValue.empty())
        return std::string(context.programDir);
    return std::string(context.key.defaultValue);
}

// The window sets its check boxes in the order DiC RwC StopC SecC AGC, and checking one unchecks
// the other side: a checked AGC therefore ends with the four rule boxes unchecked, and otherwise
// AGC ends unchecked only if it was.
void applyCheckBoxRule(Settings& settings)
{
    if (!settings.allFixes)
        return;
    settings.distanceRule = settings.turnRule = settings.stopRule = settings.timeRule = false;
}

// --- Writing ---------------------------------------------------------------------------------

std::string fileValueOf(const Settings& settings, const Field& field, char decimalChar)
{
    return std::visit(Overloaded{
                          [&](int Settings::*member) { return std::to_string(settings.*member); },
                          [&](bool Settings::*member) { return std::string(settings.*member ? "1" : "0"); },
                          [&](double Settings::*member) { return formatDecimalValue(settings.*member, decimalChar); },
                          [&](std::string Settings::*member) { return fileTextOf(settings.*member); },
                      },
                      field);
}

} // namespace

struct SettingsFile::Impl {
    Impl()
    {
        ini.SetUnicode(false);
        ini.SetMultiKey(true); // a key that stands twice reads as its first value
        ini.SetMultiLine(false);
        ini.SetQuotes(false); // quotes are ours to read (unquoted)
        ini.SetAllowKeyOnly(false);
        ini.SetSpaces(false); // "key=value", as the file has always been written
    }

    const char* get(std::string_view section, std::string_view key) const
    {
        return ini.GetValue(cString(section).c_str(), cString(key).c_str());
    }

    // Replaces every value the key has, in the place of its first; a new key goes to the end of
    // its section, a new section to the end of the file.
    void set(std::string_view section, std::string_view key, const std::string& value)
    {
        ini.SetValue(cString(section).c_str(), cString(key).c_str(), value.c_str(), nullptr, true);
    }

    CSimpleIniA ini;
    std::string leading;
    std::string trailing;
};

SettingsFile::SettingsFile() : m_impl(std::make_unique<Impl>()) {}
SettingsFile::~SettingsFile() = default;
SettingsFile::SettingsFile(SettingsFile&&) noexcept = default;
SettingsFile& SettingsFile::operator=(SettingsFile&&) noexcept = default;

SettingsFile SettingsFile::load(const fs::path& path)
{
    const auto file = readFileBytes(path);
    if (!file)
        throw SettingsError("Datei " + displayPath(path) +
                            " kann nicht ge\xF6"
                            "ffnet werden");
    SettingsFile settings;
    SplitFile split = splitAtLastEntry(file->bytes);
    settings.m_impl->ini.LoadData(split.entries.data(), split.entries.size());
    settings.m_impl->leading = std::move(split.leading);
    settings.m_impl->trailing = std::move(split.trailing);
    return settings;
}

void SettingsFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    // A known key gets its usual spelling should it have to be added.
    if (const SettingsKey* known = findSettingsKey(section, key)) {
        section = known->section;
        key = known->key;
    }
    m_impl->set(section, key, asFileLine(value));
}

std::optional<std::string> SettingsFile::value(std::string_view section, std::string_view key) const
{
    const char* found = m_impl->get(section, key);
    return found ? std::optional<std::string>(found) : std::nullopt;
}

Settings SettingsFile::read(char decimalChar, std::string_view programDir) const
{
    Settings settings;
    const auto keys = settingsKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ReadContext context{keys[i], m_impl->get(keys[i].section, keys[i].key), decimalChar, programDir};
        std::visit(Overloaded{
                       [&](int Settings::*member) { settings.*member = readInteger(context); },
                       [&](bool Settings::*member) { settings.*member = readBoolean(context); },
                       [&](double Settings::*member) { settings.*member = readDecimal(context); },
                       [&](std::string Settings::*member) { settings.*member = readText(context); },
                   },
                   kFields.at(i));
    }
    applyCheckBoxRule(settings);
    return settings;
}

void SettingsFile::write(const Settings& settings, char decimalChar)
{
    const auto keys = settingsKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].written)
            m_impl->set(keys[i].section, keys[i].key, fileValueOf(settings, kFields.at(i), decimalChar));
    }
}

void SettingsFile::save(const fs::path& path) const
{
    std::string entries;
    m_impl->ini.Save(entries);
    std::string bytes = m_impl->leading;
    if (!bytes.empty() && !entries.empty())
        bytes += '\n';
    bytes += entries;
    if (!m_impl->trailing.empty())
        bytes += '\n' + m_impl->trailing;
    if (!replaceFile(path, bytes))
        throw SettingsError("nach " + displayPath(path) + " kann nicht geschrieben werden");
}

} // namespace kolvanto::settings
