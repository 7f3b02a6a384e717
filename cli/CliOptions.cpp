#include "cli/CliOptions.h"

#include "core/Version.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <stdexcept>

#include "cli/ExitStatus.h"
#include "core/Cp1252.h"
#include "settings/SettingsKeys.h"

namespace kolvanto::cli {
namespace {

const std::string kVersion = std::string("kolvanto-cli ") + core::kVersion;
constexpr const char* kUsageLine = "kolvanto-cli [OPTIONEN] LOGDATEI...";
constexpr std::size_t kNameColumn = 36;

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

void addOutputOptions(CLI::App& app, RawArguments& raw)
{
    app.add_option("-f,--format", raw.format,
                   describe({"Ausgabeformat: mn42, autoroute, csv oder gpx;",
                             "Vorgabe: [Navi] Sys der Einstellungen (1, 2, 3, 4; sonst mn42)"}))
        ->type_name("FORMAT");
    app.add_option("-o,--output", raw.output,
                   describe({"die Routendaten in DATEI schreiben;", "Vorgabe: die Standardausgabe (nur ein Log)"}))
        ->type_name("DATEI");
    app.add_option("-d,--output-dir", raw.outputDir,
                   describe({"für jedes Log ORDNER/<Logname mit der Endung .rte (mn42),",
                             ".csv (autoroute, csv) oder .gpx (gpx)> schreiben; ein oder", "mehrere Logs"}))
        ->type_name("ORDNER");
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

std::optional<core::OutputFormat> formatNamed(const std::string& name)
{
    if (name == "mn42") {
        return core::OutputFormat::MN42;
    }
    if (name == "autoroute") {
        return core::OutputFormat::AutoRoute;
    }
    if (name == "csv") {
        return core::OutputFormat::CSV;
    }
    if (name == "gpx") {
        return core::OutputFormat::GPX;
    }
    throw UsageError("unbekanntes Ausgabeformat '" + name + "' (mn42, autoroute, csv oder gpx)");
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
    if (raw.gnss) {
        // After the --set values, so that the switch is on whatever they say.
        options.overrides.push_back({"Pref", "GNSS", "1"});
    }
    checkOutputChoice(options);
    return options;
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
    CLI::App app("Wandelt NMEA-Logs in Routendaten um: Navigon MN|4.2 (.rte), Microsoft AutoRoute (.csv),\n"
                 "eine CSV-Tabelle (.csv) oder GPX 1.1 (.gpx, UTF-8), mit den Regeln und Vorgaben der\n"
                 "Einstellungsdatei.",
                 "kolvanto-cli");
    RawArguments raw;
    configure(app, raw);
    std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes the last first
    try {
        app.parse(reversed);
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
