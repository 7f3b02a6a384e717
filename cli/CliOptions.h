#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/NmeaReader.h"
#include "core/RunOptions.h"

namespace kolvanto::cli {

// One --set SECTION.KEY=VALUE, split; the value already in Windows-1252 as the file would hold it.
struct SettingOverride {
    std::string section;
    std::string key;
    std::string value;
};

// The converter's command line, checked: every value here is usable as it stands.
struct CliOptions {
    std::vector<std::string> logs;
    std::optional<core::OutputFormat> format; // -f; else [Navi] Sys
    std::optional<std::string> output;        // -o
    std::optional<std::string> outputDir;     // -d
    std::optional<std::string> ini;           // --ini
    std::vector<SettingOverride> overrides;
    std::optional<char> decimalChar;
    std::optional<char> timeChar;
    core::BoxAnswer onError = core::BoxAnswer::Ignore;
    bool showPaths = false;    // --paths: where the settings, the manual and the sample log are
    bool saveSettings = false; // --save-settings: the --set values into the settings file
};

// Either options to convert with, or the exit status to end with at once (help, version, usage).
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    int exitStatus = 0;
};

// Reads the arguments (without the program name). --help and --version print to out and give
// status 0; a usage error prints a German message and a hint to err and gives status 64.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kolvanto::cli
