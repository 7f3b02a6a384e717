#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

    test::CliResult call(const std::vector<std::string>& args) const { return callWith({m_config.string(), ""}, args); }

    test::CliResult callWith(const settings::UserFolders& user, const std::vector<std::string>& args) const
    {
        std::ostringstream out;
        std::ostringstream err;
        const int status = run(args, out, err, ConverterEnvironment{m_program, user});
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

// A FIFO, a device or a folder at the settings file's place, the user's or (without a user folder)
// the one beside the program, is not opened: the converter says so and goes on with the defaults.
// A FIFO must not block it, nor a folder end it with status 66.
TEST_F(SettingsPlace, NotAFileAtTheSettingsPlaceIsNotRead)
{
    std::vector<std::string> kinds = {"fifo", "folder"};
    if (::geteuid() == 0)
        kinds.push_back("device"); // only root may make one
    const std::string log = (m_root / "example.nmea").string();
    writeBytes(log, test::crlfLines(test::exampleLog()));
    const std::string defaults = call({log}).out;
    for (const bool userFolder : {true, false}) {
        const fs::path place = userFolder ? m_userFile : m_program / "Kolvanto.Ini";
        fs::create_directories(place.parent_path());
        for (const std::string& kind : kinds) {
            SCOPED_TRACE(place.string() + " " + kind);
            if (kind == "fifo")
                ASSERT_EQ(::mkfifo(place.c_str(), 0644), 0);
            else if (kind == "folder")
                fs::create_directory(place);
            else
                ASSERT_EQ(::mknod(place.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0); // an endless one
            const settings::UserFolders user =
                userFolder ? settings::UserFolders{m_config.string(), ""} : settings::UserFolders{};
            const test::CliResult result = callWith(user, {log});
            EXPECT_EQ(result.status, exit_status::kOk);
            EXPECT_EQ(result.err, "Hinweis: " + place.string() +
                                      " ist keine gewöhnliche Datei und wird nicht als Einstellungsdatei gelesen; es "
                                      "gelten die Vorgaben\n");
            EXPECT_EQ(result.out, defaults);
            fs::remove(place);
        }
    }
}

// Without a user folder (HOME and XDG_CONFIG_HOME unset, or not absolute paths) --save-settings
// has nowhere to write: it says so, with status 73, and makes no file beside the program, which
// would from then on override the user's own settings. A writable file already there is the
// portable habit and is written.
TEST_F(SettingsPlace, WithoutAUserFolderSettingsAreNotSavedBesideTheProgram)
{
    const std::string nowhere = "Die Einstellungen können nirgends gespeichert werden: es gibt keinen Benutzerordner "
                                "(HOME und XDG_CONFIG_HOME fehlen oder sind keine absoluten Pfade)\n";
    for (const settings::UserFolders& user : {settings::UserFolders{}, settings::UserFolders{"config", "home"}}) {
        SCOPED_TRACE(user.home);
        const test::CliResult saved = callWith(user, {"--save-settings", "--set", "Setup.DiM=5000"});
        EXPECT_EQ(saved.status, exit_status::kCantCreate);
        EXPECT_EQ(saved.err, nowhere);
        EXPECT_TRUE(fs::is_empty(m_program));
    }
    writeBytes(m_program / "Kolvanto.Ini", "[Setup]\r\nDiM=700\r\n");
    const test::CliResult portable = callWith({}, {"--save-settings", "--set", "Setup.DiM=5000"});
    EXPECT_EQ(portable.status, exit_status::kOk) << portable.err;
    EXPECT_EQ(readBytes(m_program / "Kolvanto.Ini"), "[Setup]\r\nDiM=5000\r\n");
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
