#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/Converter.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// A program folder and a user's config folder beside it, in which the converter runs in-process.
class SettingsPlace : public ::testing::Test {
protected:
    test::TempFolder m_root;
    fs::path m_program = m_root / "bin";
    fs::path m_config = m_root / "config";
    fs::path m_userFile = m_root / "config/Kolvanto/Kolvanto.Ini";

    void SetUp() override { fs::create_directories(m_program); }

    test::CliResult call(const std::vector<std::string>& args) const
    {
        std::ostringstream out;
        std::ostringstream err;
        const int status = run(args, out, err, ConverterEnvironment{m_program, {m_config.string(), ""}});
        return {status, out.str(), err.str()};
    }

    // The number of listing lines of the example log, whose second pair lies 3687 m from the start.
    std::size_t exampleLines() const
    {
        writeBytes(m_root / "example.nmea", test::crlfLines(test::exampleLog()));
        const test::CliResult result = call({(m_root / "example.nmea").string()});
        EXPECT_EQ(result.status, exit_status::kOk) << result.err;
        return static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n'));
    }
};

TEST_F(SettingsPlace, SaveSettingsMakesTheUsersFileThatLaterRunsRead)
{
    EXPECT_EQ(exampleLines(), 2u);
    const test::CliResult saved = call({"--save-settings", "--set", "Setup.DiM=5000"});
    EXPECT_EQ(saved.status, exit_status::kOk) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(readBytes(m_userFile), "[Setup]\r\nDiM=5000\r\n");
    EXPECT_EQ(exampleLines(), 1u);
    EXPECT_FALSE(fs::exists(m_program / "Kolvanto.Ini"));
}

TEST_F(SettingsPlace, SaveSettingsChangesOnlyTheGivenKeysOfThePortableFile)
{
    writeBytes(m_program / "Kolvanto.Ini", "; eigene Notiz\r\n[Setup]\r\nDiM=700\r\nStop=4\r\n");
    const test::CliResult saved = call({"--save-settings", "--set", "Setup.DiM=5000", "--set", "Navi.Sys=3"});
    EXPECT_EQ(saved.status, exit_status::kOk) << saved.err;
    EXPECT_EQ(readBytes(m_program / "Kolvanto.Ini"), "; eigene Notiz\r\n[Setup]\r\nDiM=5000\r\nStop=4\r\n\r\n"
                                                     "[Navi]\r\nSys=3\r\n");
    EXPECT_FALSE(fs::exists(m_config));
}

TEST_F(SettingsPlace, SaveSettingsWritesTheFileOfIni)
{
    const fs::path named = m_root / "eigene.ini";
    const test::CliResult saved = call({"--ini", named.string(), "--save-settings", "--set", "Pref.GNSS=1"});
    EXPECT_EQ(saved.status, exit_status::kOk) << saved.err;
    EXPECT_EQ(readBytes(named), "[Pref]\r\nGNSS=1\r\n");
    EXPECT_FALSE(fs::exists(m_userFile));
}

TEST_F(SettingsPlace, ASettingsFolderThatCannotBeMadeIsReported)
{
    writeBytes(m_config, "eine Datei, kein Ordner");
    const test::CliResult saved = call({"--save-settings", "--set", "Setup.DiM=5000"});
    EXPECT_EQ(saved.status, exit_status::kCantCreate);
    EXPECT_EQ(saved.err, "nach " + m_userFile.string() + " kann nicht geschrieben werden\n");
}

TEST_F(SettingsPlace, PathsNameTheFilesInUse)
{
    struct Row {
        const char* name;
        bool portable;
        std::vector<std::string> args;
        std::string settingsLine;
    };
    const Row rows[] = {
        {"user's file", false, {"--paths"}, "Einstellungsdatei: " + m_userFile.string()},
        {"portable", true, {"--paths"}, "Einstellungsdatei: " + (m_program / "Kolvanto.Ini").string()},
        {"--ini", true, {"--ini", "x.ini", "--paths"}, "Einstellungsdatei: x.ini"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(m_program / "Kolvanto.Ini");
        if (row.portable)
            writeBytes(m_program / "Kolvanto.Ini", "[Navi]\r\n");
        const test::CliResult result = call(row.args);
        EXPECT_EQ(result.status, exit_status::kOk) << result.err;
        EXPECT_EQ(result.out, row.settingsLine + "\nHandbuch: " + (m_program / "KVHelp.rtf").string() +
                                  "\nBeispiel-Log: " + (m_program / "Beispielfahrt.txt").string() + "\n");
    }
}

} // namespace
} // namespace kolvanto::cli
