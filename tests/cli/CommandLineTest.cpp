#include <gtest/gtest.h>

#include <string>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;

TEST(CommandLine, VersionAndGermanHelp)
{
    CliBench bench;
    const auto version = bench.call({"--version"});
    EXPECT_EQ(version.status, exit_status::kOk);
    EXPECT_EQ(version.out, "kolvanto-cli 1.2.0\n");
    EXPECT_EQ(version.err, "");

    for (const char* flag : {"-h", "--help"}) {
        SCOPED_TRACE(flag);
        const auto help = bench.call({flag});
        EXPECT_EQ(help.status, exit_status::kOk);
        EXPECT_EQ(help.err, "");
        for (const char* text :
             {"Aufruf: kolvanto-cli [OPTIONEN]", "LOGDATEI", "-f,--format FORMAT", "-o,--output DATEI",
              "-d,--output-dir ORDNER", "--ini DATEI", "--set ABSCHNITT.SCHLÜSSEL=WERT", "--decimal-separator ZEICHEN",
              "--time-separator ZEICHEN", "--on-error ignore|abort", "--version", "Rückgabewerte"}) {
            EXPECT_NE(help.out.find(text), std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace kolvanto::cli
