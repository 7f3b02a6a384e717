// kolvanto-cli: converts NMEA logs into route files from the command line.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Converter.h"
#include "cli/ExitStatus.h"
#include "core/WholeFileWriter.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // Ctrl-C, a kill or a reader that went away must not leave a half-written output file.
    kolvanto::core::removeTemporaryFilesOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return kolvanto::cli::run(args, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "kolvanto-cli: " << error.what() << '\n';
        return kolvanto::exit_status::kInternal;
    }
}
