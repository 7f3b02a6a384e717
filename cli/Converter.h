#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "settings/ProgramFiles.h"

namespace kolvanto::cli {

// What the converter takes from the process it runs in.
struct ConverterEnvironment {
    // Where Kolvanto.Ini is looked for when --ini is not given; empty: nowhere.
    std::filesystem::path programDir;
    // Where the user's own Kolvanto.Ini is (settings::findProgramFiles); empty: nowhere.
    settings::UserFolders user{};
};

// The folder of the running program (/proc/self/exe), empty when it cannot be found, and the
// user's folders from the environment.
ConverterEnvironment processEnvironment();

// The whole converter, kolvanto-cli without its process: args are the arguments without the
// program name. The listing goes to out when no output file is named, every message to err
// (UTF-8). Returns one of the statuses of cli/ExitStatus.h; with several logs, the first failure's.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const ConverterEnvironment& context);

} // namespace kolvanto::cli
