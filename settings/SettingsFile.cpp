#include "settings/SettingsFile.h"

#include "core/WholeFileWriter.h"

#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsIo.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsValues.h"

#include <algorithm>
#include <array>
#include <span>
#include <type_traits>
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
// Each reader gets the value the member holds now, its default, and keeps it when the file has no
// readable value.

struct ReadContext {
    const SettingsKey& key;
    const char* fileValue; // nullptr for a missing key
    char decimalChar;
    std::string_view programDir;
};

int readInteger(const ReadContext& context, int fallback)
{
    int value = context.fileValue ? parseIntegerValue(unquoted(context.fileValue)).value_or(fallback) : fallback;
    // A spin field clamps whatever it is given to its range.
    if (context.key.hasRange)
        value = std::clamp(value, context.key.minimum, context.key.maximum);
    return value;
}

bool readBoolean(const ReadContext& context, bool fallback)
{
    return readInteger(context, fallback ? 1 : 0) != 0;
}

double readDecimal(const ReadContext& context, double fallback)
{
    if (!context.fileValue)
        return fallback;
    return parseDecimalValue(unquoted(context.fileValue), context.decimalChar).value_or(fallback);
}

std::string readText(const ReadContext& context, const std::string& fallback)
{
    if (context.fileValue)
        return unquoted(context.fileValue);
    // The start folders have no fixed default: they start in the program's folder.
    if (fallback.empty())
        return std::string(context.programDir);
    return fallback;
}

void readKey(const ReadContext& context, Settings& settings)
{
    std::visit(
        [&](auto field) {
            auto& member = field(settings);
            using Value = std::remove_reference_t<decltype(member)>;
            if constexpr (std::is_same_v<Value, int>)
                member = readInteger(context, member);
            else if constexpr (std::is_same_v<Value, bool>)
                member = readBoolean(context, member);
            else if constexpr (std::is_same_v<Value, double>)
                member = readDecimal(context, member);
            else
                member = readText(context, member);
        },
        context.key.field);
}

// The window sets its check boxes in the order DiC RwC StopC SecC AGC, and checking one unchecks
// the other side: a checked AGC therefore ends with the four rule boxes unchecked, and otherwise
// AGC ends unchecked only if it was.
void applyCheckBoxRule(core::RuleSettings& rules)
{
    if (!rules.allFixes)
        return;
    rules.distanceRule = rules.turnRule = rules.stopRule = rules.timeRule = false;
}

// --- Writing ---------------------------------------------------------------------------------

std::string fileValueOf(Settings& settings, const SettingsKey& key, char decimalChar)
{
    return std::visit(
        [&](auto field) {
            const auto& member = field(settings);
            using Value = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_same_v<Value, int>)
                return std::to_string(member);
            else if constexpr (std::is_same_v<Value, bool>)
                return std::string(member ? "1" : "0");
            else if constexpr (std::is_same_v<Value, double>)
                return formatDecimalValue(member, decimalChar);
            else
                return fileTextOf(member);
        },
        key.field);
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
    for (const SettingsKey& key : settingsKeys())
        readKey({key, m_impl->get(key.section, key.key), decimalChar, programDir}, settings);
    applyCheckBoxRule(settings.rules);
    return settings;
}

void SettingsFile::write(const Settings& settings, char decimalChar)
{
    Settings values = settings; // the table's fields give access to a settings value they may change
    for (const SettingsKey& key : settingsKeys()) {
        if (key.written)
            m_impl->set(key.section, key.key, fileValueOf(values, key, decimalChar));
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
    if (!core::writeWholeFile(path, bytes))
        throw SettingsError("nach " + displayPath(path) + " kann nicht geschrieben werden");
}

} // namespace kolvanto::settings
