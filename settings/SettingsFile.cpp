#include "settings/SettingsFile.h"

#include "route/OutputFormats.h"

#include "core/WholeFileWriter.h"

#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsIo.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsValues.h"

#include "settings/IniDocument.h"

#include "core/RunOptions.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace kolvanto::settings {

namespace fs = std::filesystem;

namespace {

// --- Reading one value of each kind ----------------------------------------------------------
// Each reader gets the value the member holds now, its default, and keeps it when the file has no
// readable value.

struct ReadContext {
    const SettingsKey& key;
    std::optional<std::string_view> fileValue; // nothing for a missing key
    char decimalChar;
    std::string_view programDir;
    mutable bool unusable = false; // set by a reader that could not use the file's value as it is
};

int readInteger(const ReadContext& context, int fallback)
{
    if (!context.fileValue)
        return fallback;
    const std::optional<int> parsed = parseIntegerValue(unquoted(*context.fileValue));
    int value = parsed.value_or(fallback);
    // A spin field clamps whatever it is given to its range.
    if (context.key.hasRange)
        value = std::clamp(value, context.key.minimum, context.key.maximum);
    context.unusable = !parsed || value != *parsed;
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
    const std::optional<double> parsed = parseDecimalValue(unquoted(*context.fileValue), context.decimalChar);
    context.unusable = !parsed;
    return parsed.value_or(fallback);
}

std::string readText(const ReadContext& context, const std::string& fallback)
{
    if (context.fileValue)
        return unquoted(*context.fileValue);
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

// The file's bytes are Windows-1252 and pass through unchanged.
struct SettingsFile::Impl {
    IniDocument document;
};

SettingsFile::SettingsFile() : m_impl(std::make_unique<Impl>()) {}
SettingsFile::~SettingsFile() = default;
SettingsFile::SettingsFile(SettingsFile&&) noexcept = default;
SettingsFile& SettingsFile::operator=(SettingsFile&&) noexcept = default;

SettingsFile SettingsFile::load(const fs::path& path)
{
    const auto file = readFileBytes(path, FileKinds::RegularOnly);
    if (!file || !file->regular)
        throw SettingsError("Datei " + displayPath(path) +
                            " kann nicht ge\xF6"
                            "ffnet werden");
    return parse(file->bytes);
}

SettingsFile SettingsFile::parse(std::string_view bytes)
{
    SettingsFile settings;
    settings.m_impl->document = IniDocument(bytes);
    return settings;
}

void SettingsFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    // A known key gets its usual spelling should it have to be added.
    if (const SettingsKey* known = findSettingsKey(section, key)) {
        section = known->section;
        key = known->key;
    }
    m_impl->document.setValue(section, key, asFileLine(value));
}

std::optional<std::string> SettingsFile::value(std::string_view section, std::string_view key) const
{
    const std::optional<std::string_view> found = m_impl->document.value(section, key);
    return found ? std::optional<std::string>(*found) : std::nullopt;
}

Settings SettingsFile::read(char decimalChar, std::string_view programDir, std::vector<UnusableValue>* unusable) const
{
    Settings settings;
    for (const SettingsKey& key : settingsKeys()) {
        const ReadContext context{key, m_impl->document.value(key.section, key.key), decimalChar, programDir};
        readKey(context, settings);
        if (unusable == nullptr || !context.fileValue)
            continue;
        // Sys may hold any number (it is written back as it is), but only 1 to 4 name a format.
        const bool noFormat = &key == findSettingsKey("Navi", "Sys") && !context.unusable &&
                              !route::formatNumbered(settings.formatNumber);
        if (context.unusable || noFormat) {
            Settings used = settings;
            if (noFormat)
                used.formatNumber = static_cast<int>(core::RunOptions{}.format);
            unusable->push_back({std::string(key.section), std::string(key.key), std::string(*context.fileValue),
                                 fileValueOf(used, key, decimalChar)});
        }
    }
    applyCheckBoxRule(settings.rules);
    return settings;
}

void SettingsFile::write(const Settings& settings, char decimalChar)
{
    Settings values = settings; // the table's fields give access to a settings value they may change
    for (const SettingsKey& key : settingsKeys()) {
        if (key.written)
            m_impl->document.setValue(key.section, key.key, fileValueOf(values, key, decimalChar));
    }
}

void SettingsFile::save(const fs::path& path) const
{
    // A file the user made read-only is left alone, even where the folder would allow replacing it.
    if (!core::writeWholeFile(path, m_impl->document.bytes(), core::ReadOnlyTarget::Keep))
        throw SettingsError("nach " + displayPath(path) + " kann nicht geschrieben werden");
}

} // namespace kolvanto::settings
