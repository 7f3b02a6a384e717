#include <gtest/gtest.h>

#include "SettingsPrinter.h"
#include "TempFolder.h"
#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsFile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <string>
#include <vector>

namespace kolvanto::settings {
namespace {

namespace fs = std::filesystem;
using test::nonBlankLines;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

constexpr std::string_view kProgramDir = "/opt/kolvanto/";

// Every number different from every other, so that a value landing in another key's field shows.
settings::Settings distinctValues()
{
    settings::Settings s;
    s.formatNumber = 3;
    s.windowHeight = 701;
    s.windowWidth = 902;
    s.windowTop = -3;
    s.windowLeft = 44;
    s.logFrameHeight = 301;
    s.logFrameWidth = 402;
    s.listingFrameHeight = 303;
    s.listingFrameWidth = 404;
    s.rulesFrameHeight = 205;
    s.rulesFrameWidth = 806;
    s.rules.distanceMetres = 2500;
    s.rules.distanceMaxSpeed = 110;
    s.rules.turnDegrees = 45;
    s.rules.turnMinSpeed = 15;
    s.rules.stopMinutes = 12;
    s.rules.timeSeconds = 90;
    s.rules.minimumDistance = 25;
    s.stopSpeed = 1.5;
    s.startSpeed = 12.25;
    s.altitudeCorrection = -7;
    s.csvSeparator = ",";
    s.timeCorrection = 2;
    s.gnssReading = true;
    s.logFolder = "/home/fahrer/Logs/M\xFCnchen";
    s.routeFolder = "/home/fahrer/Routen";
    return s;
}

class SettingsWrite : public ::testing::Test {
protected:
    settings::Settings writeAndReadBack(const settings::Settings& settings, char decimalChar)
    {
        settings::SettingsFile file = settings::SettingsFile::load(m_ini);
        file.write(settings, decimalChar);
        file.save(m_ini);
        return settings::SettingsFile::load(m_ini).read(decimalChar, kProgramDir);
    }

    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder m_folder;
    fs::path m_ini = m_folder / "Kolvanto.Ini";
};

TEST_F(SettingsWrite, AWrittenFileReadsBackToTheSameValues)
{
    // Each check box on in a different set of rows, so that no two of them can be mixed up unseen;
    // the last row has the all-fixes box checked, which leaves the rule boxes unchecked.
    struct Checks {
        bool showInfo, diC, rwC, stopC, secC, agc;
    };
    const Checks rows[] = {
        {true, false, true, false, true, false},
        {false, true, true, false, false, false},
        {false, false, false, true, true, false},
        {false, false, false, false, false, true},
    };
    for (const char decimalChar : {',', '.'}) {
        for (const Checks& row : rows) {
            SCOPED_TRACE(::testing::Message() << "decimal '" << decimalChar << "', AGC " << row.agc);
            settings::Settings settings = distinctValues();
            settings.showInfo = row.showInfo;
            settings.rules.distanceRule = row.diC;
            settings.rules.turnRule = row.rwC;
            settings.rules.stopRule = row.stopC;
            settings.rules.timeRule = row.secC;
            settings.rules.allFixes = row.agc;
            EXPECT_EQ(writeAndReadBack(settings, decimalChar), settings);
        }
    }
}

TEST_F(SettingsWrite, TextsReadBackUnchanged)
{
    const std::string texts[] = {
        ";",
        ",",
        "",
        " ",
        "\t",
        "  |  ",
        "\"",
        "\"\"",
        "\"x\"",
        "a\"b\"",
        "=",
        "a=b",
        "[x]",
        "; kein Kommentar",
        "# auch keiner",
        "\xE4\xF6\xFC\xDF\x80",
        std::string(2047, 'z'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("'" + text.substr(0, 40) + "'");
        settings::Settings settings;
        settings.csvSeparator = text;
        settings.logFolder = text;
        settings.routeFolder = "/x";
        const settings::Settings back = writeAndReadBack(settings, ',');
        EXPECT_EQ(back.csvSeparator, text);
        EXPECT_EQ(back.logFolder, text);
        EXPECT_EQ(back.routeFolder, "/x");
    }
}

TEST_F(SettingsWrite, ALineBreakInATextCannotAddLinesToTheFile)
{
    settings::Settings settings;
    settings.formatNumber = 2;
    settings.logFolder = "/home/a\nSys=3\n[Debug]\nFind=1";
    settings.routeFolder = "/home/b\r\nAGC=1";
    const settings::Settings back = writeAndReadBack(settings, ',');
    EXPECT_EQ(back.formatNumber, 2);
    EXPECT_FALSE(back.showFindButton);
    EXPECT_FALSE(back.rules.allFixes);
    EXPECT_EQ(back.logFolder, "/home/a");
    EXPECT_EQ(back.routeFolder, "/home/b");
}

TEST_F(SettingsWrite, AFreshFileHoldsEveryKeyButTheDebugOnesInTableOrder)
{
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    file.write(file.read(',', kProgramDir), ',');
    file.save(m_ini);
    const std::vector<std::string> expected = {
        "[Navi]",
        "Sys=1",
        "[Options]",
        "ShowInfo=0",
        "[Size]",
        "H=693",
        "W=853",
        "NMH=338",
        "NMW=440",
        "NAH=338",
        "NAW=398",
        "STH=223",
        "STW=843",
        "[Pos]",
        "T=20",
        "H=20",
        "[Setup]",
        "DiC=1",
        "DiM=1000",
        "DiK=50",
        "RwC=1",
        "RwG=75",
        "RwK=20",
        "StopC=1",
        "Stop=3",
        "SecC=0",
        "Sek=30",
        "MinDist=50",
        "AGC=0",
        "MaxPtsC=0",
        "MaxPts=0",
        "ShapeC=0",
        "Shape=10",
        "SplitPtsC=0",
        "SplitPts=250",
        "SplitDay=0",
        "SplitGapC=0",
        "SplitGap=60",
        "JumpC=0",
        "Jump=300",
        "HdopC=0",
        "Hdop=5",
        "SatC=0",
        "Sat=4",
        "[Pref]",
        "StopSpeed=1",
        "StartSpeed=7",
        "HKor=-48",
        "CSVTrenner=;",
        "TimeKor=0",
        "GNSS=0",
        "[Dir]",
        "NMEA=/opt/kolvanto/",
        "Navi=/opt/kolvanto/",
        "NMEAFilter=NMEA-Logs (*.nmea *.nma *.log *.txt)",
        "[Karte]",
        "TileUrl=https://tile.openstreetmap.org/{z}/{x}/{y}.png",
        "TileAttribution=\xA9 OpenStreetMap-Mitwirkende",
        "Tiles=1",
        "Left=140",
        "Top=120",
        "Width=800",
        "Height=600",
    };
    EXPECT_EQ(nonBlankLines(readBytes(m_ini)), expected);
}

TEST_F(SettingsWrite, DecimalNumbersAreWrittenWithTheGivenSeparator)
{
    struct Row {
        double value;
        char decimalChar;
        const char* line;
    };
    const Row rows[] = {
        {1.5, ',', "StopSpeed=1,5"},
        {1.5, '.', "StopSpeed=1.5"},
        {7.0, ',', "StopSpeed=7"},
        {-0.25, ',', "StopSpeed=-0,25"},
        {1.0 / 3, ',', "StopSpeed=0,333333333333333"},
        {2.0 / 3, '.', "StopSpeed=0.666666666666667"},
        {0.1 + 0.2, '.', "StopSpeed=0.3"},
        {123456.75, ',', "StopSpeed=123456,75"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        settings::Settings settings;
        settings.stopSpeed = row.value;
        settings::SettingsFile file;
        file.write(settings, row.decimalChar);
        file.save(m_ini);
        const auto lines = nonBlankLines(readBytes(m_ini));
        EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end());
    }
    // Numbers too large for fifteen digits of fraction read back all the same.
    settings::Settings huge;
    huge.startSpeed = 1e20;
    huge.stopSpeed = 2.5e-7;
    const settings::Settings back = writeAndReadBack(huge, ',');
    EXPECT_EQ(back.startSpeed, 1e20);
    EXPECT_EQ(back.stopSpeed, 2.5e-7);
}

TEST_F(SettingsWrite, AnOriginalFilesOtherContentSurvives)
{
    writeBytes(m_ini, "; Kolvanto Einstellungen\r\n"
                      "; von Hand erg\xE4nzt\r\n"
                      "\r\n"
                      "[Navi]\r\n"
                      "Sys=2\r\n"
                      "; Farbe der Oberfl\xE4"
                      "che\r\n"
                      "Farbe=blau\r\n"
                      "\r\n"
                      "[Extra]\r\n"
                      "Schluessel=Wert mit \xFC\r\n"
                      "; Kommentar im Extra-Teil\r\n"
                      "Zweiter=2\r\n"
                      "\r\n"
                      "[setup]\r\n"
                      "dim=5000\r\n"
                      "Unbekannt=x\r\n"
                      "\r\n"
                      "[Debug]\r\n"
                      "Find=1\r\n"
                      "ShowErrorMenu=1\r\n"
                      "ShowError=1\r\n"
                      "; Ende der Datei\r\n");
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    const settings::Settings settings = distinctValues();
    file.write(settings, ',');
    file.save(m_ini);

    const std::vector<std::string> expected = {
        "; Kolvanto Einstellungen",
        "; von Hand erg\xE4nzt",
        "[Navi]",
        "Sys=3",
        "; Farbe der Oberfl\xE4"
        "che",
        "Farbe=blau",
        "[Extra]",
        "Schluessel=Wert mit \xFC",
        "; Kommentar im Extra-Teil",
        "Zweiter=2",
        // a known key gets its new value where it stands, spelled as it was; new keys go to the end
        // of their section
        "[setup]",
        "dim=2500",
        "Unbekannt=x",
        "DiC=1",
        "DiK=110",
        "RwC=1",
        "RwG=45",
        "RwK=15",
        "StopC=1",
        "Stop=12",
        "SecC=0",
        "Sek=90",
        "MinDist=25",
        "AGC=0",
        "MaxPtsC=0",
        "MaxPts=0",
        "ShapeC=0",
        "Shape=10",
        "SplitPtsC=0",
        "SplitPts=250",
        "SplitDay=0",
        "SplitGapC=0",
        "SplitGap=60",
        "JumpC=0",
        "Jump=300",
        "HdopC=0",
        "Hdop=5",
        "SatC=0",
        "Sat=4",
        "[Debug]",
        "Find=1",
        "ShowErrorMenu=1",
        "ShowError=1",
        // new sections go to the end of the file
        "[Options]",
        "ShowInfo=0",
        "[Size]",
        "H=701",
        "W=902",
        "NMH=301",
        "NMW=402",
        "NAH=303",
        "NAW=404",
        "STH=205",
        "STW=806",
        "[Pos]",
        "T=-3",
        "H=44",
        "[Pref]",
        "StopSpeed=1,5",
        "StartSpeed=12,25",
        "HKor=-7",
        "CSVTrenner=,",
        "TimeKor=2",
        "GNSS=1",
        "[Dir]",
        "NMEA=/home/fahrer/Logs/M\xFCnchen",
        "Navi=/home/fahrer/Routen",
        "NMEAFilter=NMEA-Logs (*.nmea *.nma *.log *.txt)",
        "[Karte]",
        "TileUrl=https://tile.openstreetmap.org/{z}/{x}/{y}.png",
        "TileAttribution=\xA9 OpenStreetMap-Mitwirkende",
        "Tiles=1",
        "Left=140",
        "Top=120",
        "Width=800",
        "Height=600",
        "; Ende der Datei",
    };
    EXPECT_EQ(nonBlankLines(readBytes(m_ini)), expected);

    settings::Settings back = settings;
    back.showFindButton = back.showErrorMenu = back.showErrors = true; // never written, still in the file
    EXPECT_EQ(settings::SettingsFile::load(m_ini).read(',', kProgramDir), back);
}

TEST_F(SettingsWrite, DebugKeysAreKeptButNeverWritten)
{
    writeBytes(m_ini, "[Debug]\nShowError=1\n");
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    settings::Settings settings = file.read(',', kProgramDir);
    ASSERT_TRUE(settings.showErrors);
    settings.showErrors = false;
    settings.showFindButton = true;
    file.write(settings, ',');
    file.save(m_ini);
    const settings::Settings back = settings::SettingsFile::load(m_ini).read(',', kProgramDir);
    EXPECT_TRUE(back.showErrors);
    EXPECT_FALSE(back.showFindButton);
}

TEST_F(SettingsWrite, AFormatNumberOutsideOneToThreeIsWrittenBackUnchanged)
{
    writeBytes(m_ini, "[Navi]\nSys=4\n");
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    file.write(file.read(',', kProgramDir), ',');
    file.save(m_ini);
    EXPECT_EQ(settings::SettingsFile::load(m_ini).value("Navi", "Sys"), "4");
}

TEST_F(SettingsWrite, AFailedSaveNamesTheFileAndLeavesNothingBehind)
{
    writeBytes(m_folder / "datei", "kein Ordner");
    const fs::path targetFolder = m_folder / "Kolvanto.Ini";
    fs::create_directories(targetFolder / "inhalt");
    const fs::path relative = fs::path("kolvanto-fehlt-" + std::to_string(::getpid())) / "Kolvanto.Ini";
    const fs::path rows[] = {
        m_folder / "fehlt" / "Kolvanto.Ini", // the folder does not exist
        m_folder / "datei" / "Kolvanto.Ini", // the folder is a file
        targetFolder,                        // a folder stands where the file should (fails for root too)
        relative,                            // the message gives the full path
    };
    settings::SettingsFile file;
    file.write(settings::Settings{}, ',');
    for (const fs::path& path : rows) {
        SCOPED_TRACE(path.string());
        try {
            file.save(path);
            ADD_FAILURE() << "no error";
        } catch (const settings::SettingsError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "nach " + fs::absolute(path).string() + " kann nicht geschrieben werden");
        }
    }
    EXPECT_TRUE(fs::is_directory(targetFolder / "inhalt"));
    std::vector<std::string> names = filesInFolder();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kolvanto.Ini", "datei"}));
}

TEST_F(SettingsWrite, TheMessageNamesThePathInWindows1252)
{
    const fs::path path = m_folder / "M\xC3\xBCll" / "Kolvanto.Ini"; // a folder "Müll" that does not exist
    try {
        settings::SettingsFile().save(path);
        FAIL() << "no error";
    } catch (const settings::SettingsError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "nach " + m_folder.path().string() + "/M\xFCll/Kolvanto.Ini kann nicht geschrieben werden");
    }
}

TEST_F(SettingsWrite, AReadOnlyFolderLeavesTheOldFileIntact)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string original = "[Navi]\r\nSys=2\r\n";
    writeBytes(m_ini, original);
    fs::permissions(m_folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    file.write(settings::Settings{}, ',');
    EXPECT_THROW(file.save(m_ini), settings::SettingsError);
    fs::permissions(m_folder.path(), fs::perms::owner_all);
    EXPECT_EQ(readBytes(m_ini), original);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"Kolvanto.Ini"});
}

// The body, run as a user who is not root: in a child process that gives the folder to "nobody"
// and becomes it when the test runs as root, who may write anything. True when the body was.
bool asPlainUser(const fs::path& folder, const std::function<bool()>& body)
{
    if (::geteuid() != 0)
        return body();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        bool given = ::chown(folder.c_str(), kNobody, kNobody) == 0;
        for (const auto& entry : fs::directory_iterator(folder))
            given = given && ::lchown(entry.path().c_str(), kNobody, kNobody) == 0;
        const bool became = given && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        ::_exit(became && body() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file the Windows program wrote, with what users add: comments, blank lines, a line without
// '=', blanks around unknown values, a repeated section with a key that stands twice, a NUL byte
// in an unknown value, and every one of our keys but ShowInfo and [Pos].
std::string windowsFile()
{
    using namespace std::string_literals;
    return "; Kolvanto\r\n"
           "\r\n"
           "[Navi]\r\n"
           "Sys=2\r\n"
           "Farbe = blau \r\n"
           "\r\n"
           "[Size]\r\nH=693\r\nW=853\r\nNMH=338\r\nNMW=440\r\nNAH=338\r\nNAW=398\r\nSTH=223\r\nSTW=843\r\n"
           "\r\n"
           "[Setup]\r\n"
           "DiC=1\r\nDiM=1000\r\nDiK=50\r\nRwC=1\r\nRwG=75\r\nRwK=20\r\nStopC=1\r\nStop=3\r\nSecC=0\r\n"
           "Text ohne Gleichheitszeichen\r\n"
           "Sek = 30\r\nMinDist=50\r\nAGC=0\r\n"
           "\r\n"
           "[Extra]\r\n"
           "Name=a\0b\r\n"
           "\r\n"
           "[Setup]\r\n"
           "DiM=2000\r\n"
           "Eigen=  x  \r\n"
           "\r\n"
           "[Pref]\r\nStopSpeed=1\r\nStartSpeed=7\r\nHKor=0\r\nCSVTrenner=;\r\nTimeKor=0\r\n"
           "\r\n"
           "[Dir]\r\nNMEA=C:\\Logs\\\r\nNavi=C:\\Routen\\\r\n"
           "; Ende\r\n"s;
}

// Closing the window writes the settings back: every byte but the values of our own keys comes
// back as it was, CR LF and NUL bytes included; missing keys go to the end of their section, a
// missing section to the end of the entries. Values the file read are read, past any NUL.
TEST_F(SettingsWrite, TheFileComesBackWithOnlyOurValuesChanged)
{
    const std::string original = windowsFile();
    writeBytes(m_ini, original);
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    settings::Settings settings = file.read(',', kProgramDir);
    EXPECT_EQ(settings.altitudeCorrection, 0) << "read past the NUL";
    EXPECT_EQ(settings.rules.distanceMetres, 1000) << "the first of a key that stands twice";
    EXPECT_EQ(settings.rules.timeSeconds, 30);

    file.write(settings, ',');
    file.save(m_ini);
    // [Options], [Pos] and [Karte] are missing: added in table order after the last entry, before
    // the closing comment. GNSS is missing from [Pref], NMEAFilter from [Dir]: added after their
    // sections' last keys.
    std::string expected = original;
    // The route fitting's keys are missing from the first [Setup]: added after its last key.
    expected.insert(
        expected.find("AGC=0\r\n") + 7,
        "MaxPtsC=0\r\nMaxPts=0\r\nShapeC=0\r\nShape=10\r\nSplitPtsC=0\r\nSplitPts=250\r\nSplitDay=0\r\nSplitGapC="
        "0\r\nSplitGap=60\r\nJumpC=0\r\nJump=300\r\nHdopC=0\r\nHdop=5\r\nSatC=0\r\nSat=4\r\n");
    expected.insert(expected.find("TimeKor=0\r\n") + 11, "GNSS=0\r\n");
    expected.insert(expected.find("Navi=C:\\Routen\\\r\n") + 17, "NMEAFilter=NMEA-Logs (*.nmea *.nma *.log *.txt)\r\n");
    expected.insert(expected.find("; Ende"), "\r\n[Options]\r\nShowInfo=0\r\n\r\n[Pos]\r\nT=20\r\nH=20\r\n"
                                             "\r\n[Karte]\r\nTileUrl=https://tile.openstreetmap.org/{z}/{x}/{y}.png\r\n"
                                             "TileAttribution=\xA9 OpenStreetMap-Mitwirkende\r\n"
                                             "Tiles=1\r\nLeft=140\r\nTop=120\r\nWidth=800\r\nHeight=600\r\n");
    EXPECT_EQ(readBytes(m_ini), expected);

    settings.rules.distanceMetres = 2500;
    settings.rules.timeSeconds = 45;
    settings.altitudeCorrection = -7;
    settings.logFolder = "/home/fahrer";
    file.write(settings, ',');
    file.save(m_ini);
    std::string changed = expected;
    const auto replace = [&changed](const std::string& from, const std::string& to) {
        changed.replace(changed.find(from), from.size(), to);
    };
    replace("DiM=1000", "DiM=2500");
    replace("Sek = 30", "Sek = 45");
    replace("HKor=0", "HKor=-7");
    replace("NMEA=C:\\Logs\\", "NMEA=/home/fahrer");
    EXPECT_EQ(readBytes(m_ini), changed);
}

// A 100,000-byte file with a NUL near its start: a reader that stops at the NUL would make the
// write cut the file there.
TEST_F(SettingsWrite, ANulByteIsAByteLikeAnyOther)
{
    using namespace std::string_literals;
    const std::string original = "[Extra]\r\nA=\0\r\n"s + std::string(100000, ';') + "\r\n[Pref]\r\nHKor=0\r\n";
    writeBytes(m_ini, original);
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    const settings::Settings settings = file.read(',', kProgramDir);
    EXPECT_EQ(settings.altitudeCorrection, 0);
    file.write(settings, ',');
    file.save(m_ini);
    const std::string written = readBytes(m_ini);
    EXPECT_EQ(written.substr(0, original.size()), original);
    EXPECT_EQ(settings::SettingsFile::load(m_ini).read(',', kProgramDir), settings);
}

// A settings file the user made read-only is not replaced, although the folder would let the
// rename do it: the save fails with the usual message and the file, its mode included, stays.
TEST_F(SettingsWrite, AReadOnlyFileIsNotReplaced)
{
    const std::string original = "[Navi]\r\nSys=2\r\n";
    writeBytes(m_ini, original);
    ASSERT_EQ(::chmod(m_ini.c_str(), 0444), 0);
    const fs::path ini = m_ini;
    const bool refused = asPlainUser(m_folder.path(), [&ini] {
        settings::SettingsFile file = settings::SettingsFile::load(ini);
        file.write(settings::Settings{}, ',');
        try {
            file.save(ini);
        } catch (const settings::SettingsError& error) {
            return std::string(error.what()) == "nach " + ini.string() + " kann nicht geschrieben werden";
        }
        return false;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(readBytes(m_ini), original);
    EXPECT_EQ(fs::status(m_ini).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"Kolvanto.Ini"});
}

TEST_F(SettingsWrite, ASaveKeepsPermissionsAndLinks)
{
    const fs::path real = m_folder / "echt.ini";
    writeBytes(real, "[Navi]\nSys=2\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, m_ini);

    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    settings::Settings settings;
    settings.formatNumber = 3;
    file.write(settings, ',');
    file.save(m_ini);

    EXPECT_TRUE(fs::is_symlink(m_ini));
    EXPECT_EQ(settings::SettingsFile::load(real).read(',', kProgramDir).formatNumber, 3);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<std::string> names = filesInFolder();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kolvanto.Ini", "echt.ini"}));
}

} // namespace
} // namespace kolvanto::settings
