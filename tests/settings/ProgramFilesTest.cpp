#include "settings/ProgramFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "TempFolder.h"
#include "settings/SettingsError.h"

namespace kolvanto::settings {

void PrintTo(const ProgramFiles& files, std::ostream* out)
{
    *out << "{program " << files.programDir << ", manual " << files.manual << ", sample " << files.sampleLog
         << ", settings " << files.settingsFile << ", preset " << files.presetSettings
         << (files.portable ? ", portable" : ", user") << (files.writable ? "}" : ", nowhere to write}");
}

} // namespace kolvanto::settings

namespace {

namespace fs = std::filesystem;
using kolvanto::settings::ProgramFiles;
using kolvanto::settings::UserFolders;
using kolvanto::test::readBytes;
using kolvanto::test::writeBytes;

// An installation under a prefix: <prefix>/bin for the programs, <prefix>/share/kolvanto for
// their data, and the user's folders beside it.
class ProgramFilesTest : public ::testing::Test {
protected:
    kolvanto::test::TempFolder m_root;
    fs::path m_bin = m_root / "usr/bin";
    fs::path m_data = m_root / "usr/share/kolvanto";
    fs::path m_config = m_root / "config";
    fs::path m_home = m_root / "home";

    void SetUp() override { fs::create_directories(m_bin); }

    static auto writable(bool answer)
    {
        return [answer](const fs::path&) { return answer; };
    }
};

TEST_F(ProgramFilesTest, DataFilesBesideTheProgramWinOverTheInstalledOnes)
{
    struct Row {
        const char* name;
        bool manualBeside, sampleBeside, dataFolder;
        fs::path manual, sample; // relative to the root
    };
    const Row rows[] = {
        {"portable folder", true, true, true, "usr/bin/KVHelp.rtf", "usr/bin/Beispielfahrt.txt"},
        {"installed", false, false, true, "usr/share/kolvanto/KVHelp.rtf", "usr/share/kolvanto/Beispielfahrt.txt"},
        {"one of each", true, false, true, "usr/bin/KVHelp.rtf", "usr/share/kolvanto/Beispielfahrt.txt"},
        {"neither: beside, where it is reported", false, false, false, "usr/bin/KVHelp.rtf",
         "usr/bin/Beispielfahrt.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_root.path() / "usr");
        fs::create_directories(m_bin);
        if (row.dataFolder) {
            fs::create_directories(m_data);
            writeBytes(m_data / "KVHelp.rtf", "{\\rtf1 installiert}");
            writeBytes(m_data / "Beispielfahrt.txt", "$GPGGA\r\n");
        }
        if (row.manualBeside)
            writeBytes(m_bin / "KVHelp.rtf", "{\\rtf1 portabel}");
        if (row.sampleBeside)
            writeBytes(m_bin / "Beispielfahrt.txt", "$GPGGA\r\n");
        const ProgramFiles files = kolvanto::settings::findProgramFiles(m_bin, {});
        EXPECT_EQ(files.manual, m_root.path() / row.manual);
        EXPECT_EQ(files.sampleLog, m_root.path() / row.sample);
    }
}

TEST_F(ProgramFilesTest, SettingsBesideTheProgramOrInTheUsersConfigFolder)
{
    struct Row {
        const char* name;
        bool iniBeside, besideWritable;
        UserFolders user;
        fs::path settings, preset; // relative to the root; empty: none
        bool portable;
        bool writable = true;
    };
    const std::string config = m_config.string();
    const std::string home = m_home.string();
    const Row rows[] = {
        {"portable", true, true, {config, home}, "usr/bin/Kolvanto.Ini", {}, true},
        {"installed", false, true, {config, home}, "config/Kolvanto/Kolvanto.Ini", {}, false},
        {"no XDG_CONFIG_HOME", false, true, {"", home}, "home/.config/Kolvanto/Kolvanto.Ini", {}, false},
        {"relative XDG_CONFIG_HOME is ignored",
         false,
         true,
         {"cfg", home},
         "home/.config/Kolvanto/Kolvanto.Ini",
         {},
         false},
        {"read-only program folder",
         true,
         false,
         {config, home},
         "config/Kolvanto/Kolvanto.Ini",
         "usr/bin/Kolvanto.Ini",
         false},
        {"read-only, nowhere else", true, false, {}, "usr/bin/Kolvanto.Ini", {}, true, false},
        {"no user folders", false, true, {}, "usr/bin/Kolvanto.Ini", {}, true, false},
        {"no user folders, a writable file beside", true, true, {}, "usr/bin/Kolvanto.Ini", {}, true, true},
        {"relative HOME is none", false, true, {"", "home"}, "usr/bin/Kolvanto.Ini", {}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(m_bin / "Kolvanto.Ini");
        if (row.iniBeside)
            writeBytes(m_bin / "Kolvanto.Ini", "[Navi]\r\nSys=3\r\n");
        const ProgramFiles files = kolvanto::settings::findProgramFiles(m_bin, row.user, writable(row.besideWritable));
        EXPECT_EQ(files.settingsFile, m_root.path() / row.settings);
        EXPECT_EQ(files.presetSettings, row.preset.empty() ? fs::path() : m_root.path() / row.preset);
        EXPECT_EQ(files.portable, row.portable);
        EXPECT_EQ(files.writable, row.writable);
    }
}

// With nowhere to write, preparing the settings folder says so, and nothing is made.
TEST_F(ProgramFilesTest, NowhereToWriteIsReportedBeforeTheWrite)
{
    const ProgramFiles files = kolvanto::settings::findProgramFiles(m_bin, {});
    ASSERT_FALSE(files.writable);
    EXPECT_THROW(kolvanto::settings::prepareSettingsFolder(files), kolvanto::settings::SettingsError);
    EXPECT_TRUE(fs::is_empty(m_bin));
}

TEST_F(ProgramFilesTest, WithoutAProgramFolderNothingBesideItIsUsed)
{
    // A Kolvanto.Ini in the working folder is not the program's.
    EXPECT_EQ(kolvanto::settings::findProgramFiles({}, {}).settingsFile, fs::path());
    EXPECT_EQ(kolvanto::settings::findProgramFiles({}, {m_config.string(), ""}).settingsFile,
              m_config / "Kolvanto/Kolvanto.Ini");
}

TEST_F(ProgramFilesTest, APresetIsReadUntilTheUsersFileExists)
{
    writeBytes(m_bin / "Kolvanto.Ini", "[Navi]\r\nSys=3\r\n");
    const ProgramFiles files = kolvanto::settings::findProgramFiles(m_bin, {m_config.string(), ""}, writable(false));
    EXPECT_EQ(kolvanto::settings::settingsToRead(files), m_bin / "Kolvanto.Ini");
    kolvanto::settings::prepareSettingsFolder(files);
    EXPECT_TRUE(fs::is_directory(m_config / "Kolvanto"));
    writeBytes(files.settingsFile, "[Navi]\r\nSys=4\r\n");
    EXPECT_EQ(kolvanto::settings::settingsToRead(files), files.settingsFile);
    EXPECT_EQ(readBytes(m_bin / "Kolvanto.Ini"), "[Navi]\r\nSys=3\r\n");
}

TEST_F(ProgramFilesTest, OnlyTheUsersSettingsFolderIsMade)
{
    const ProgramFiles portable = kolvanto::settings::besideProgram(m_root / "fehlt");
    kolvanto::settings::prepareSettingsFolder(portable);
    EXPECT_FALSE(fs::exists(m_root / "fehlt"));
    const ProgramFiles user = kolvanto::settings::findProgramFiles(m_bin, {m_config.string(), ""});
    EXPECT_EQ(kolvanto::settings::settingsToRead(user), m_config / "Kolvanto/Kolvanto.Ini");
    kolvanto::settings::prepareSettingsFolder(user);
    EXPECT_TRUE(fs::is_directory(m_config / "Kolvanto"));
    EXPECT_FALSE(fs::exists(user.settingsFile));
}

// canWriteFile as an ordinary user sees it: root may write anywhere, so a test run as root asks
// in a child process that has become the user nobody.
bool canWriteAsUser(const fs::path& path)
{
    if (::geteuid() != 0)
        return kolvanto::settings::canWriteFile(path);
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(kolvanto::settings::canWriteFile(path) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the child could not become nobody";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ProgramFilesTest, CanWriteFileNeedsTheFolderAndTheFile)
{
    const fs::path ini = m_bin / "Kolvanto.Ini";
    writeBytes(ini, "[Navi]\r\n");
    const fs::perms all = fs::perms::all;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                               fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const fs::path& folder : {m_root.path(), m_root / "usr", m_bin})
        fs::permissions(folder, all);
    struct Row {
        const char* name;
        fs::perms folder, file;
        bool expected;
    };
    const Row rows[] = {
        {"both writable", all, all, true},
        {"read-only folder", readOnly, all, false},
        {"read-only file", all, readOnly, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::permissions(m_bin, row.folder);
        fs::permissions(ini, row.file);
        EXPECT_EQ(canWriteAsUser(ini), row.expected);
    }
    fs::permissions(m_bin, all);
    EXPECT_TRUE(canWriteAsUser(m_bin / "neu.ini")) << "a file not yet there, in a writable folder";
    EXPECT_FALSE(canWriteAsUser(m_root / "fehlt/Kolvanto.Ini")) << "a folder not there";
}

} // namespace
