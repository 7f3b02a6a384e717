#include "cli/Converter.h"

#include <cmath>

#include <optional>
#include <system_error>

#include "cli/CliOptions.h"
#include "cli/ConsoleHost.h"
#include "cli/ExitStatus.h"
#include "cli/ListingFile.h"
#include "cli/LogFile.h"
#include "core/ConversionError.h"
#include "core/Cp1252.h"
#include "core/GpsFix.h"
#include "core/LocaleChars.h"
#include "route/RouteRun.h"
#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsIo.h"

namespace kolvanto::cli {
namespace {

// What every log of one call is converted with.
struct Conversion {
    core::RunOptions options;
    core::RuleSettings rules;
    core::BoxAnswer onError = core::BoxAnswer::Ignore;
};

// The separators of the user's locale, or the ones given, with the 24-hour format hh<sep>mm<sep>ss.
core::RunOptions localeOptions(const CliOptions& cli)
{
    core::RunOptions options;
    // Both separators given: nothing of the locale is used.
    if (!cli.decimalChar || !cli.timeChar)
        core::takeUserLocale(options);
    if (cli.decimalChar || cli.timeChar) {
        core::setLocaleChars(options, cli.decimalChar.value_or(options.decimalChar),
                             cli.timeChar.value_or(options.timeChar));
    }
    return options;
}

// Where the settings, the manual and the sample log are when --ini is not given.
settings::ProgramFiles programFiles(const ConverterEnvironment& context)
{
    return settings::findProgramFiles(context.programDir, context.user);
}

// The file named by --ini, which must be readable, or the settings file the window reads too
// (settings::findProgramFiles) when it exists; without either, an empty file that gives every
// default. The file is read once, so that a stream (--ini <(...), a FIFO) gives its text; one
// that cannot be read to its end is an error. Found by its place, only a regular file is read:
// anything else there (a FIFO would block the converter) is named in err, and the defaults hold.
settings::SettingsFile loadSettings(const CliOptions& cli, const ConverterEnvironment& context, std::ostream& err)
{
    std::filesystem::path path;
    if (cli.ini) {
        path = *cli.ini;
    } else {
        path = settings::settingsToRead(programFiles(context));
        std::error_code error;
        if (path.empty() || !std::filesystem::exists(path, error)) {
            return settings::SettingsFile{};
        }
    }
    const std::optional<settings::FileBytes> file =
        settings::readFileBytes(path, cli.ini ? settings::FileKinds::Any : settings::FileKinds::RegularOnly);
    if (!file || !file->exists) {
        throw cannotOpenError(path);
    }
    if (!file->regular) {
        err << "Hinweis: " << path.string()
            << " ist keine gewöhnliche Datei und wird nicht als Einstellungsdatei gelesen; es gelten die Vorgaben\n";
        return settings::SettingsFile{};
    }
    return settings::SettingsFile::parse(file->bytes);
}

// The settings file with the --set values over it; with --save-settings, a file of --ini that is
// not there yet starts empty.
settings::SettingsFile settingsWithOverrides(const CliOptions& cli, const ConverterEnvironment& context,
                                             std::ostream& err)
{
    std::error_code error;
    const bool newIni = cli.saveSettings && cli.ini && !std::filesystem::exists(*cli.ini, error);
    settings::SettingsFile file = newIni ? settings::SettingsFile{} : loadSettings(cli, context, err);
    for (const SettingOverride& setting : cli.overrides) {
        file.setValue(setting.section, setting.key, setting.value);
    }
    return file;
}

// --paths: one line for each file the converter and the window use.
void showPaths(const CliOptions& cli, const ConverterEnvironment& context, std::ostream& out)
{
    const settings::ProgramFiles files = programFiles(context);
    out << "Einstellungsdatei: " << (cli.ini ? *cli.ini : files.settingsFile.string()) << '\n';
    if (!cli.ini && !files.presetSettings.empty()) {
        out << "Voreinstellungen: " << files.presetSettings.string() << '\n';
    }
    out << "Handbuch: " << files.manual.string() << '\n' << "Beispiel-Log: " << files.sampleLog.string() << '\n';
}

// --save-settings: the settings file with the --set values written back whole, every other byte
// kept; the user's settings folder is made on the first write.
int saveSettings(const CliOptions& cli, const ConverterEnvironment& context, std::ostream& err)
{
    try {
        const settings::SettingsFile file = settingsWithOverrides(cli, context, err);
        const settings::ProgramFiles files = programFiles(context);
        if (!cli.ini) {
            settings::prepareSettingsFolder(files);
        }
        file.save(cli.ini ? std::filesystem::path(*cli.ini) : files.settingsFile);
    } catch (const LogFileError& error) {
        err << error.what() << '\n';
        return exit_status::kNoInput;
    } catch (const settings::SettingsError& error) {
        err << core::cp1252ToUtf8(error.what()) << '\n';
        return exit_status::kCantCreate;
    }
    return exit_status::kOk;
}

// Reads the settings with the --set values over them; nothing on failure, its message in err.
std::optional<Conversion> prepare(const CliOptions& cli, const ConverterEnvironment& context, std::ostream& err)
{
    Conversion conversion{localeOptions(cli), {}, cli.onError};
    try {
        const settings::SettingsFile file = settingsWithOverrides(cli, context, err);
        std::vector<settings::UnusableValue> unusable;
        const settings::Settings settings =
            file.read(conversion.options.decimalChar, context.programDir.string() + "/", &unusable);
        for (const settings::UnusableValue& value : unusable) {
            // With -f, the format number is not used at all.
            if (cli.format && value.section == "Navi" && value.key == "Sys") {
                continue;
            }
            err << "Hinweis: der Einstellungswert [" << value.section << "] " << value.key << "="
                << core::cp1252ToUtf8(value.value) << " ist nicht verwendbar; es gilt "
                << core::cp1252ToUtf8(value.used) << '\n';
        }
        settings::applyToOptions(settings, conversion.options);
        conversion.rules = settings.rules;
    } catch (const LogFileError& error) {
        err << error.what() << '\n';
        return std::nullopt;
    } catch (const settings::SettingsError& error) {
        err << core::cp1252ToUtf8(error.what()) << '\n';
        return std::nullopt;
    }
    if (cli.format) {
        conversion.options.format = *cli.format;
    }
    return conversion;
}

// Where a log's listing goes: the file of -o, a file in the folder of -d, or standard output.
std::optional<std::filesystem::path> targetOf(const CliOptions& cli, const std::string& log,
                                              const route::FormatRow& format)
{
    if (cli.output) {
        return std::filesystem::path(*cli.output);
    }
    if (cli.outputDir) {
        const std::string logName =
            log == "-" ? std::string("Kolvanto") : std::filesystem::path(log).filename().string();
        return std::filesystem::path(*cli.outputDir) / routeFileName(logName, format);
    }
    return std::nullopt;
}

// What the route fitting did, as Hinweis lines; the exit status stays that of the run.
void reportFitting(const route::FittingReport& fitting, const std::string& log, std::ostream& err)
{
    if (!fitting.active)
        return;
    if (fitting.leftOutFixes.size() == 1)
        err << log << ": Hinweis: 1 Position \u00FCbergangen (Sprung oder schwache Position)\n";
    else if (!fitting.leftOutFixes.empty())
        err << log << ": Hinweis: " << fitting.leftOutFixes.size()
            << " Positionen \u00FCbergangen (Spr\u00FCnge oder schwache Positionen)\n";
    if (fitting.budget > 0 || fitting.shapePoints > 0) {
        err << log << ": Hinweis: " << fitting.pointCount << " Routenpunkte";
        if (fitting.budget > 0)
            err << " (Grenze " << fitting.budget << ")";
        if (!std::isnan(fitting.largestDeviationMetres))
            err << ", gr\u00F6\u00DFte Abweichung vom Weg " << std::lround(fitting.largestDeviationMetres) << " m";
        err << '\n';
    }
    if (fitting.partCount > 1)
        err << log << ": Hinweis: die Route besteht aus " << fitting.partCount << " Teilen\n";
}

// One log as the first run after the program starts: a fresh fix, the prepared options; the
// listing goes to the output as it is made.
// lookAgain: whether the log can be read again from its start, as the hint for the GNSS reading
// needs it.
int convertLog(route::LogSource& lines, bool lookAgain, const std::string& log, const Conversion& conversion,
               route::ListingSink& output, std::ostream& err)
{
    core::GpsFix fix;
    ConsoleHost host(err, conversion.onError);
    const std::string logName = log == "-" ? std::string() : std::filesystem::path(log).filename().string();
    const route::RunResult result =
        route::generateRoute(lines, conversion.rules, fix, conversion.options, host, output, logName);
    reportFitting(result.fitting, log, err);
    switch (result.end) {
    case route::RunEnd::Finished:
        return exit_status::kOk;
    case route::RunEnd::NotStarted:
        err << log << ": " << core::cp1252ToUtf8(result.message) << '\n';
        if (lookAgain && route::suggestsGnssReading(result, lines, conversion.rules, conversion.options)) {
            err << log << ": Hinweis: mit --gnss ergibt dieses Log eine Route\n";
        }
        return exit_status::kNotStarted;
    case route::RunEnd::Failed:
        err << log << ": " << core::cp1252ToUtf8(result.message) << '\n';
        return exit_status::kConversion;
    case route::RunEnd::Aborted:
        break;
    }
    err << log << ": Umwandlung abgebrochen\n";
    return exit_status::kAborted;
}

int convertLog(const std::string& log, const CliOptions& cli, const Conversion& conversion, std::ostream& out,
               std::ostream& err)
{
    const route::FormatRow& format = route::formatOf(conversion.options.format);
    const std::optional<std::filesystem::path> target = targetOf(cli, log, format);
    if (target) {
        if (const std::optional<std::string> refusal = refusedTarget(*target, cli.logs)) {
            err << *refusal << '\n';
            return exit_status::kCantCreate;
        }
    }
    try {
        // The GNSS reading's look for a VTG sentence and the route fitting read the log more than
        // once; a stream is then kept in a temporary file, else it is read as it comes.
        LogFile file(log, conversion.options.gnssReading || conversion.rules.fitsRoute() ? LogPasses::Several
                                                                                         : LogPasses::One);
        ListingOutput output(target, format);
        if (const int status = convertLog(file, file.canReadAgain(), log, conversion, output, err);
            status != exit_status::kOk) {
            return status;
        }
        return output.deliver(out, err);
    } catch (const LogFileError& error) {
        err << error.what() << '\n';
        return exit_status::kNoInput;
    }
}

} // namespace

ConverterEnvironment processEnvironment()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return ConverterEnvironment{error ? std::filesystem::path{} : program.parent_path(),
                                settings::userFoldersFromEnvironment()};
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return run(args, out, err, processEnvironment());
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const ConverterEnvironment& context)
{
    const ParsedCommandLine parsed = parseCommandLine(args, out, err);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    if (parsed.options->showPaths) {
        showPaths(*parsed.options, context, out);
    }
    if (parsed.options->saveSettings) {
        if (const int status = saveSettings(*parsed.options, context, err); status != exit_status::kOk) {
            return status;
        }
    }
    if (parsed.options->logs.empty()) {
        return exit_status::kOk;
    }
    const std::optional<Conversion> conversion = prepare(*parsed.options, context, err);
    if (!conversion) {
        return exit_status::kNoInput;
    }
    int status = exit_status::kOk;
    for (const std::string& log : parsed.options->logs) {
        const int logStatus = convertLog(log, *parsed.options, *conversion, out, err);
        status = status == exit_status::kOk ? logStatus : status;
    }
    return status;
}

} // namespace kolvanto::cli
