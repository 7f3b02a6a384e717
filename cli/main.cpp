// kolvanto-cli: converts NMEA logs into route files from the command line.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Converter.h"
#include "cli/ExitStatus.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return kolvanto::cli::run(args, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "kolvanto-cli: " << error.what() << '\n';
        return kolvanto::exit_status::kInternal;
    }
}
