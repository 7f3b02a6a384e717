#include "cli/CliOptions.h"

#include "core/Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "cli/ExitStatus.h"
#include "core/Cp1252.h"
#include "route/OutputFormats.h"
#include "route/fitting/Devices.h"
#include "settings/SettingsKeys.h"

namespace kolvanto::cli {
namespace {

const std::string kVersion = std::string("kolvanto-cli ") + core::kVersion;
constexpr const char* kUsageLine = "kolvanto-cli [OPTIONEN] LOGDATEI...";
constexpr std::size_t kNameColumn = 36;
// The longest line of an option's description, so that --help fits 100 columns.
constexpr std::size_t kDescriptionWidth = 62;
constexpr std::size_t kProgramDescriptionWidth = 90;

// A command line that cannot be used; the message is German UTF-8.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments as CLI11 hands them over, before any check of their values.
struct RawArguments {
    std::vector<std::string> logs;
    std::string format, output, outputDir, ini, decimalSeparator, timeSeparator, onError = "ignore";
    std::vector<std::string> sets;
    bool gnss = false;
    bool paths = false;
    bool saveSettings = false;
    // The route fitting, each the same as --set of its settings keys.
    std::string maxPoints, device, maxDeviation, splitPoints, splitGap, maxJump, maxHdop, minSatellites;
    bool splitDay = false;
};

// Lines of an option's description; CLI11 indents the later ones to the description column.
std::string describe(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text += (text.empty() ? "" : "\n") + std::string(line);
    }
    return text;
}

// Words joined as a German list: "a, b oder c".
std::string joinedWithOr(const std::vector<std::string>& words)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " oder " : ", ") + words[i];
    return text;
}

// Words filled into lines of at most width characters, each line starting with its first word.
std::vector<std::string> filled(const std::vector<std::string>& words, std::size_t width)
{
    std::vector<std::string> lines(1);
    for (const std::string& word : words) {
        const std::size_t length = lines.back().size() + (lines.back().empty() ? 0 : 1) + word.size();
        if (!lines.back().empty() && length > width)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
    }
    return lines;
}

// Text split at its blanks into words.
std::vector<std::string> wordsOf(std::string_view text)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t blank = std::min(text.find(' ', at), text.size());
        if (blank > at)
            words.emplace_back(text.substr(at, blank - at));
        at = blank + 1;
    }
    return words;
}

// The option texts that list the formats, made from the format table.
std::string formatOptionText()
{
    std::vector<std::string> numbers;
    for (const route::FormatRow& format : route::outputFormats())
        numbers.push_back(std::to_string(format.number));
    std::string numberList;
    for (const std::string& number : numbers)
        numberList += (numberList.empty() ? "" : ", ") + number;
    std::vector<std::string> lines =
        filled(wordsOf("Ausgabeformat: " + route::formatNameList() + ";"), kDescriptionWidth);
    lines.push_back("Vorgabe: [Navi] Sys der Einstellungen (" + numberList + "; sonst " +
                    std::string(route::outputFormats().front().name) + ")");
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// -d's text: the formats grouped by their extension, in the table's order.
std::string outputDirText()
{
    std::vector<std::string> extensions;
    std::vector<std::vector<std::string>> names;
    for (const route::FormatRow& format : route::outputFormats()) {
        const auto found = std::find(extensions.begin(), extensions.end(), format.extension);
        if (found == extensions.end()) {
            extensions.emplace_back(format.extension);
            names.push_back({std::string(format.name)});
        } else {
            names[static_cast<std::size_t>(found - extensions.begin())].emplace_back(format.name);
        }
    }
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        std::string group = extensions[i] + " (";
        for (std::size_t j = 0; j < names[i].size(); ++j)
            group += (j == 0 ? "" : ", ") + names[i][j];
        groups.push_back(group + ")");
    }
    const std::vector<std::string> lines = filled(wordsOf("für jedes Log ORDNER/<Logname mit der Endung " +
                                                          joinedWithOr(groups) + "> schreiben; ein oder mehrere Logs"),
                                                  kDescriptionWidth);
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

void addOutputOptions(CLI::App& app, RawArguments& raw)
{
    app.add_option("-f,--format", raw.format, formatOptionText())->type_name("FORMAT");
    app.add_option("-o,--output", raw.output,
                   describe({"die Routendaten in DATEI schreiben;", "Vorgabe: die Standardausgabe (nur ein Log)"}))
        ->type_name("DATEI");
    app.add_option("-d,--output-dir", raw.outputDir, outputDirText())->type_name("ORDNER");
}

void addSettingsOptions(CLI::App& app, RawArguments& raw)
{
    app.add_option("--ini", raw.ini,
                   describe({"Einstellungsdatei im Aufbau von Kolvanto.Ini; Vorgabe:",
                             "Kolvanto.Ini neben dem Programm, wenn es sie gibt,",
                             "sonst ~/.config/Kolvanto/Kolvanto.Ini, sonst die", "eingebauten Vorgaben"}))
        ->type_name("DATEI");
    app.add_option("--set", raw.sets,
                   describe({"einen Einstellungswert setzen, gelesen wie ein Wert der",
                             "Datei (mehrfach möglich): --set Setup.DiM=500"}))
        ->type_name("ABSCHNITT.SCHLÜSSEL=WERT")
        ->take_all()
        ->allow_extra_args(false);
    app.add_flag("--gnss", raw.gnss,
                 describe({"Logs heutiger GNSS-Empfänger lesen (alle Talker, Fix-Qualität",
                           "1 bis 5, RMC statt VTG, Sätze mitten in der Zeile);", "dasselbe wie --set Pref.GNSS=1"}));
    app.add_option("--decimal-separator", raw.decimalSeparator,
                   describe({"Dezimaltrennzeichen; Vorgabe: das des Gebietsschemas"}))
        ->type_name("ZEICHEN");
    app.add_option(
           "--time-separator", raw.timeSeparator,
           describe({"Zeittrennzeichen; Vorgabe: das des Gebietsschemas; mit",
                     "einem der beiden Zeichen gilt das Zeitformat hh:mm:ss", "(24 Stunden) mit diesem Trennzeichen"}))
        ->type_name("ZEICHEN");
    app.add_option("--on-error", raw.onError,
                   describe({"die Antwort auf jede Fehlermeldung, die das Fenster mit",
                             "[Debug] ShowError=1 zum Abbrechen oder Ignorieren zeigt;", "Vorgabe: ignore"}))
        ->type_name("ignore|abort");
    app.add_flag("--save-settings", raw.saveSettings,
                 describe({"die Werte von --set in die Einstellungsdatei schreiben,",
                           "die auch das Fenster liest; ohne LOGDATEI nur das"}));
    app.add_flag("--paths", raw.paths,
                 describe({"zeigen, welche Einstellungsdatei, welches Handbuch und", "welches Beispiel-Log gelten"}));
}

void addFittingOptions(CLI::App& app, RawArguments& raw)
{
    app.add_option("--max-points", raw.maxPoints,
                   describe({"höchstens N Routenpunkte: die Route auf N Punkte verringern,",
                             "Start, Ziel und Halte bleiben; 0 nimmt die Grenze des",
                             "Formats (sonst 250); wie --set Setup.MaxPtsC=1 --set Setup.MaxPts=N"}))
        ->type_name("N");
    app.add_option("--device", raw.device,
                   describe({"die Punktgrenze eines Geräts als --max-points; --device list",
                             "zeigt die Geräte und ihre Grenzen"}))
        ->type_name("NAME");
    app.add_option("--max-deviation", raw.maxDeviation,
                   describe({"Punkte hinzufügen, bis jede gültige Position höchstens",
                             "METER von der Route liegt (nicht mit allen Positionen);", "wie --set Setup.ShapeC=1"}))
        ->type_name("METER");
    app.add_option("--split-points", raw.splitPoints,
                   describe({"die Route in Teile zu höchstens N Punkten aufteilen; die",
                             "Teile teilen ihren Verbindungspunkt"}))
        ->type_name("N");
    app.add_flag("--split-day", raw.splitDay, describe({"an jedem neuen Tag (UTC) einen neuen Teil beginnen"}));
    app.add_option("--split-gap", raw.splitGap,
                   describe({"nach einer Pause von mehr als MINUTEN einen neuen Teil", "beginnen"}))
        ->type_name("MINUTEN");
    app.add_option("--max-jump", raw.maxJump,
                   describe({"Positionen übergehen, die einen Sprung schneller als KMH", "km/h verlangen"}))
        ->type_name("KMH");
    app.add_option("--max-hdop", raw.maxHdop, describe({"Positionen mit HDOP über H übergehen"}))->type_name("H");
    app.add_option("--min-satellites", raw.minSatellites,
                   describe({"Positionen mit weniger als S Satelliten übergehen"}))
        ->type_name("S");
}

void configure(CLI::App& app, RawArguments& raw)
{
    auto formatter = app.get_formatter();
    formatter->column_width(kNameColumn);
    formatter->label("Usage", "Aufruf");
    formatter->label("OPTIONS", "OPTIONEN");
    formatter->label("Positionals", "Argumente");
    app.option_defaults()->group("Optionen")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "diese Hilfe zeigen");
    app.set_version_flag("--version", kVersion, "die Programmversion zeigen");
    app.add_option("LOGDATEI", raw.logs, "die NMEA-Logdateien")->type_name("")->take_all();
    addOutputOptions(app, raw);
    addSettingsOptions(app, raw);
    addFittingOptions(app, raw);
    app.footer("Rückgabewerte: 0 fertig, 1 der Lauf konnte nicht beginnen, 2 Umwandlungsfehler im Log,\n"
               "3 nach einer Fehlermeldung abgebrochen, 64 falscher Aufruf, 66 Log oder Einstellungsdatei\n"
               "nicht lesbar, 73 Ausgabedatei nicht schreibbar.");
}

// CLI11's own failures, told in German.
std::string germanMessage(const CLI::ParseError& error, const CLI::App& app)
{
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        std::string extras;
        for (const std::string& extra : app.remaining()) {
            extras += (extras.empty() ? "" : " ") + extra;
        }
        return "unbekannte Option oder überzähliges Argument: " + extras;
    }
    const std::string what = error.what();
    const std::size_t colon = what.find(':');
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && colon != std::string::npos) {
        return "die Option " + what.substr(0, colon) + " erwartet einen Wert";
    }
    return "falscher Aufruf (" + what + ")";
}

core::OutputFormat formatNamed(const std::string& name)
{
    if (const route::FormatRow* format = route::formatNamed(name))
        return format->id();
    throw UsageError("unbekanntes Ausgabeformat '" + name + "' (" + route::formatNameList() + ")");
}

// One printable ASCII character, as the run puts it into numbers and times.
char separatorChar(const std::string& option, const std::string& value)
{
    if (value.size() != 1 || value[0] < ' ' || value[0] > '~') {
        throw UsageError(option + " erwartet genau ein Zeichen, nicht '" + value + "'");
    }
    return value[0];
}

core::BoxAnswer answerNamed(const std::string& name)
{
    if (name == "ignore") {
        return core::BoxAnswer::Ignore;
    }
    if (name == "abort") {
        return core::BoxAnswer::Abort;
    }
    throw UsageError("--on-error erwartet ignore oder abort, nicht '" + name + "'");
}

// SECTION.KEY=VALUE naming a key of the settings table; the value as the file would hold it.
SettingOverride overrideOf(const std::string& assignment)
{
    const std::size_t equals = assignment.find('=');
    const std::size_t dot = assignment.substr(0, equals).find('.');
    if (equals == std::string::npos || dot == std::string::npos) {
        throw UsageError("--set erwartet ABSCHNITT.SCHLÜSSEL=WERT, nicht '" + assignment + "'");
    }
    SettingOverride result{assignment.substr(0, dot), assignment.substr(dot + 1, equals - dot - 1), {}};
    if (settings::findSettingsKey(result.section, result.key) == nullptr) {
        throw UsageError("unbekannter Einstellungsschlüssel " + result.section + "." + result.key);
    }
    std::optional<std::string> value = core::utf8ToCp1252(assignment.substr(equals + 1));
    if (!value) {
        throw UsageError("der Wert von --set " + result.section + "." + result.key +
                         " lässt sich nicht in Windows-1252 schreiben");
    }
    result.value = std::move(*value);
    return result;
}

// A whole number of digits for an option; the settings clamp it to its field's range.
std::string wholeNumber(const std::string& option, const std::string& value)
{
    if (value.empty() || value.size() > 9 || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; }))
        throw UsageError(option + " erwartet eine ganze Zahl ab 0, nicht '" + value + "'");
    return value;
}

// The route fitting's options as the settings they stand for, after the --set values.
void addFittingOverrides(const RawArguments& raw, const CLI::App& app, std::vector<SettingOverride>& overrides)
{
    const auto switchOn = [&](const char* option, const char* check, const char* key, const std::string& value) {
        if (app.count(option) == 0)
            return;
        overrides.push_back({"Setup", check, "1"});
        overrides.push_back({"Setup", key, wholeNumber(option, value)});
    };
    if (app.count("--device") > 0) {
        const route::fitting::Device* device = route::fitting::deviceNamed(raw.device);
        if (device == nullptr)
            throw UsageError("unbekanntes Gerät '" + raw.device + "' (--device list zeigt die Geräte)");
        overrides.push_back({"Setup", "MaxPtsC", device->maxPoints > 0 ? "1" : "0"});
        overrides.push_back({"Setup", "MaxPts", std::to_string(device->maxPoints)});
    }
    switchOn("--max-points", "MaxPtsC", "MaxPts", raw.maxPoints);
    switchOn("--max-deviation", "ShapeC", "Shape", raw.maxDeviation);
    switchOn("--split-points", "SplitPtsC", "SplitPts", raw.splitPoints);
    if (raw.splitDay)
        overrides.push_back({"Setup", "SplitDay", "1"});
    switchOn("--split-gap", "SplitGapC", "SplitGap", raw.splitGap);
    switchOn("--max-jump", "JumpC", "Jump", raw.maxJump);
    switchOn("--max-hdop", "HdopC", "Hdop", raw.maxHdop);
    switchOn("--min-satellites", "SatC", "Sat", raw.minSatellites);
}

// The devices of --device list: name, limit and caption, one a line.
void printDevices(std::ostream& out)
{
    for (const route::fitting::Device& device : route::fitting::devices()) {
        std::string name(device.name);
        name.resize(std::max<std::size_t>(name.size() + 1, 13), ' ');
        std::string limit = device.maxPoints > 0 ? std::to_string(device.maxPoints) : std::string("ohne Grenze");
        limit.resize(std::max<std::size_t>(limit.size() + 1, 13), ' ');
        out << name << limit << device.caption << "\n";
    }
}

void checkOutputChoice(const CliOptions& options)
{
    if (options.logs.empty() && !options.showPaths && !options.saveSettings) {
        throw UsageError("keine Logdatei angegeben");
    }
    if (options.output && options.outputDir) {
        throw UsageError("--output und --output-dir schließen einander aus");
    }
    if (options.logs.size() > 1 && !options.outputDir) {
        throw UsageError("mehrere Logdateien brauchen --output-dir");
    }
}

CliOptions checked(const RawArguments& raw, const CLI::App& app)
{
    CliOptions options;
    options.logs = raw.logs;
    if (app.count("--format") > 0) {
        options.format = formatNamed(raw.format);
    }
    if (app.count("--output") > 0) {
        if (raw.output.empty()) {
            throw UsageError("die Option -o erwartet einen Dateinamen, nicht ''");
        }
        options.output = raw.output;
    }
    if (app.count("--output-dir") > 0) {
        if (raw.outputDir.empty()) {
            throw UsageError("die Option -d erwartet einen Ordner, nicht ''");
        }
        options.outputDir = raw.outputDir;
    }
    if (app.count("--ini") > 0) {
        options.ini = raw.ini;
    }
    if (app.count("--decimal-separator") > 0) {
        options.decimalChar = separatorChar("--decimal-separator", raw.decimalSeparator);
    }
    if (app.count("--time-separator") > 0) {
        options.timeChar = separatorChar("--time-separator", raw.timeSeparator);
    }
    options.onError = answerNamed(raw.onError);
    options.showPaths = raw.paths;
    options.saveSettings = raw.saveSettings;
    for (const std::string& assignment : raw.sets) {
        options.overrides.push_back(overrideOf(assignment));
    }
    addFittingOverrides(raw, app, options.overrides);
    if (raw.gnss) {
        // After the --set values, so that the switch is on whatever they say.
        options.overrides.push_back({"Pref", "GNSS", "1"});
    }
    checkOutputChoice(options);
    return options;
}

// What the program does, with every format of the table: "Navigon MN|4.2 (.rte)", a UTF-8 one
// as "GPX 1.1 (.gpx, UTF-8)", a binary one as "Garmin FIT-Kurs (.fit, binär)".
std::string programDescription()
{
    std::vector<std::string> formats;
    for (const route::FormatRow& format : route::outputFormats()) {
        std::string text = std::string(format.helpName) + " (" + std::string(format.extension);
        if (format.encoding == route::FileEncoding::Utf8)
            text += ", UTF-8";
        else if (format.encoding == route::FileEncoding::Binary)
            text += ", bin\u00E4r";
        formats.push_back(text + ")");
    }
    const std::vector<std::string> lines =
        filled(wordsOf("Wandelt NMEA-Logs in Routendaten um: " + joinedWithOr(formats) +
                       ", mit den Regeln und Vorgaben der Einstellungsdatei."),
               kProgramDescriptionWidth);
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

int usageFailure(std::ostream& err, const std::string& message)
{
    err << "kolvanto-cli: " << message << "\n"
        << "Aufruf: " << kUsageLine << " (mehr mit --help)\n";
    return exit_status::kUsage;
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CLI::App app(programDescription(), "kolvanto-cli");
    RawArguments raw;
    configure(app, raw);
    std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes the last first
    try {
        app.parse(reversed);
        if (app.count("--device") > 0 && raw.device == "list") {
            printDevices(out);
            return {std::nullopt, exit_status::kOk};
        }
        return {checked(raw, app), exit_status::kOk};
    } catch (const CLI::CallForHelp&) {
        out << app.help();
    } catch (const CLI::CallForVersion&) {
        out << kVersion << "\n";
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, usageFailure(err, germanMessage(error, app))};
    } catch (const UsageError& error) {
        return {std::nullopt, usageFailure(err, error.what())};
    }
    return {std::nullopt, exit_status::kOk};
}

} // namespace kolvanto::cli
