#include <gtest/gtest.h>

#include "SettingsPrinter.h"
#include "TempFolder.h"
#include "core/RunOptions.h"
#include "route/OutputFormats.h"
#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsIo.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kolvanto::settings {
namespace {

using test::TempFolder;

constexpr std::string_view kProgramDir = "/opt/kolvanto/";

class SettingsRead : public ::testing::Test {
protected:
    // The settings as the window reads them from a file holding exactly these bytes.
    settings::Settings readFrom(const std::string& bytes, char decimalChar = ',')
    {
        test::writeBytes(m_ini, bytes);
        return settings::SettingsFile::load(m_ini).read(decimalChar, kProgramDir);
    }

    TempFolder m_folder;
    std::filesystem::path m_ini = m_folder / "Kolvanto.Ini";
};

TEST_F(SettingsRead, WithoutAFileEveryKeyHasItsFirstStartValue)
{
    settings::Settings expected;
    expected.formatNumber = 1;
    expected.showInfo = false;
    expected.windowHeight = 693;
    expected.windowWidth = 853;
    expected.windowTop = 20;
    expected.windowLeft = 20;
    expected.logFrameHeight = 338;
    expected.logFrameWidth = 440;
    expected.listingFrameHeight = 338;
    expected.listingFrameWidth = 398;
    expected.rulesFrameHeight = 223;
    expected.rulesFrameWidth = 843;
    expected.rules.distanceRule = expected.rules.turnRule = expected.rules.stopRule = true;
    expected.rules.timeRule = expected.rules.allFixes = false;
    expected.rules.distanceMetres = 1000;
    expected.rules.distanceMaxSpeed = 50; // not the 70, 20 and 10 the controls were designed with
    expected.rules.turnDegrees = 75;
    expected.rules.turnMinSpeed = 20;
    expected.rules.stopMinutes = 3;
    expected.rules.timeSeconds = 30;
    expected.rules.minimumDistance = 50;
    expected.stopSpeed = 1;
    expected.startSpeed = 7;
    expected.altitudeCorrection = -48;
    expected.csvSeparator = ";";
    expected.timeCorrection = 0;
    expected.gnssReading = false;
    expected.logFolder = expected.routeFolder = std::string(kProgramDir);
    expected.showFindButton = expected.showErrorMenu = expected.showErrors = false;

    const settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    EXPECT_EQ(file.read(',', kProgramDir), expected);
    EXPECT_FALSE(std::filesystem::exists(m_ini)) << "reading must not create the file";
    // A file whose folder does not exist either is just as missing.
    EXPECT_EQ(settings::SettingsFile::load(m_folder / "nirgends" / "Kolvanto.Ini").read(',', kProgramDir), expected);
}

TEST_F(SettingsRead, AnEmptyFileGivesTheDefaultsToo)
{
    settings::Settings expected;
    expected.logFolder = expected.routeFolder = std::string(kProgramDir);
    EXPECT_EQ(readFrom(""), expected);
    EXPECT_EQ(readFrom("; nur ein Kommentar\r\n"), expected);
}

TEST_F(SettingsRead, WindowSizesAndPositions)
{
    const settings::Settings s =
        readFrom("[Size]\r\nH=700\r\nW=900\r\nNMH=1\r\nNMW=512\r\nNAH=2\r\nNAW=3\r\nSTH=4\r\nSTW=5\r\n"
                 "[Pos]\r\nT=-8\r\nH=1930\r\n");
    EXPECT_EQ(s.windowHeight, 700);
    EXPECT_EQ(s.windowWidth, 900);
    EXPECT_EQ(s.logFrameHeight, 1);
    EXPECT_EQ(s.logFrameWidth, 512);
    EXPECT_EQ(s.listingFrameHeight, 2);
    EXPECT_EQ(s.listingFrameWidth, 3);
    EXPECT_EQ(s.rulesFrameHeight, 4);
    EXPECT_EQ(s.rulesFrameWidth, 5);
    // Positions off the screen are used as they stand.
    EXPECT_EQ(s.windowTop, -8);
    EXPECT_EQ(s.windowLeft, 1930);
}

TEST_F(SettingsRead, TheKeyHMeansHeightInSizeButLeftEdgeInPos)
{
    const settings::Settings inPos = readFrom("[Pos]\nH=300\n");
    EXPECT_EQ(inPos.windowLeft, 300);
    EXPECT_EQ(inPos.windowHeight, 693);

    const settings::Settings inSize = readFrom("[Size]\nH=300\n");
    EXPECT_EQ(inSize.windowHeight, 300);
    EXPECT_EQ(inSize.windowLeft, 20);
}

TEST_F(SettingsRead, SectionAndKeyNamesMatchWithoutRegardToCase)
{
    const settings::Settings s = readFrom("[SETUP]\ndim=500\nDIK=60\n[pref]\nhkor=7\n");
    EXPECT_EQ(s.rules.distanceMetres, 500);
    EXPECT_EQ(s.rules.distanceMaxSpeed, 60);
    EXPECT_EQ(s.altitudeCorrection, 7);
}

TEST_F(SettingsRead, IntegerSpellings)
{
    struct Row {
        const char* value;
        int expected; // the default is -48
    };
    const Row rows[] = {
        {"500", 500},
        {"-12", -12},
        {"+12", 12},
        {"0", 0},
        {"0x1F4", 500},
        {"0X1f4", 500},
        {"$1F4", 500},
        {"-$C", -12},
        {"-0x0C", -12},
        {"  500  ", 500}, // blanks around a value are not part of it
        {"\"500\"", 500}, // nor are quotes around it
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        // Anything else gives the default.
        {"", -48},
        {"abc", -48},
        {"12abc", -48},
        {"12 34", -48},
        {"5.0", -48},
        {"5,0", -48},
        {"0x", -48},
        {"$", -48},
        {"0x-5", -48},
        {"$+5", -48},
        {"--5", -48},
        {"- 5", -48},
        {"0xG", -48},
        {"2147483648", -48},
        {"-2147483649", -48},
        {"$80000000", -48},
        {"99999999999999999999999", -48},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(readFrom(std::string("[Pref]\nHKor=") + row.value + "\n").altitudeCorrection, row.expected);
    }
}

TEST_F(SettingsRead, HexAndLettersInASpinField)
{
    EXPECT_EQ(readFrom("[Setup]\nDiM=0x1F4\n").rules.distanceMetres, 500);
    EXPECT_EQ(readFrom("[Setup]\nDiM=$3E8\n").rules.distanceMetres, 1000);
    EXPECT_EQ(readFrom("[Setup]\nDiM=500\n").rules.distanceMetres, 500);
    EXPECT_EQ(readFrom("[Setup]\nDiM=abc\n").rules.distanceMetres, 1000);
}

TEST_F(SettingsRead, BooleansAreIntegersWhereAnythingButZeroIsTrue)
{
    struct Row {
        const char* value;
        bool showInfo; // default false
        bool stopC;    // default true
    };
    const Row rows[] = {
        {"1", true, true},    {"0", false, false}, {"2", true, true},     {"-1", true, true}, {"$0", false, false},
        {"0x10", true, true}, {"ja", false, true}, {"true", false, true}, {"", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const settings::Settings s =
            readFrom(std::string("[Options]\nShowInfo=") + row.value + "\n[Setup]\nStopC=" + row.value + "\n");
        EXPECT_EQ(s.showInfo, row.showInfo);
        EXPECT_EQ(s.rules.stopRule, row.stopC);
    }
}

TEST_F(SettingsRead, SpinFieldsClampToTheirControlsRanges)
{
    struct Row {
        const char* key;
        const char* value;
        int core::RuleSettings::*field;
        int expected;
    };
    const Row rows[] = {
        {"DiK", "500", &core::RuleSettings::distanceMaxSpeed, 300},
        {"DiK", "-1", &core::RuleSettings::distanceMaxSpeed, 0},
        {"DiM", "100000", &core::RuleSettings::distanceMetres, 99000},
        {"DiM", "-5", &core::RuleSettings::distanceMetres, 0},
        {"RwG", "91", &core::RuleSettings::turnDegrees, 90},
        {"RwG", "-90", &core::RuleSettings::turnDegrees, 0},
        {"RwK", "301", &core::RuleSettings::turnMinSpeed, 300},
        {"RwK", "-3", &core::RuleSettings::turnMinSpeed, 0},
        {"Stop", "0", &core::RuleSettings::stopMinutes, 1},
        {"Stop", "8401", &core::RuleSettings::stopMinutes, 8400},
        {"Sek", "0", &core::RuleSettings::timeSeconds, 1},
        {"Sek", "100001", &core::RuleSettings::timeSeconds, 100000},
        {"MinDist", "20001", &core::RuleSettings::minimumDistance, 20000},
        {"MinDist", "-1", &core::RuleSettings::minimumDistance, 0},
        // the limits themselves stand
        {"DiM", "99000", &core::RuleSettings::distanceMetres, 99000},
        {"Stop", "1", &core::RuleSettings::stopMinutes, 1},
        {"MinDist", "0", &core::RuleSettings::minimumDistance, 0},
        {"Sek", "100000", &core::RuleSettings::timeSeconds, 100000},
        // the route fitting's fields
        {"MaxPts", "-1", &core::RuleSettings::maxPoints, 0},
        {"MaxPts", "250", &core::RuleSettings::maxPoints, 250},
        {"MaxPts", "100001", &core::RuleSettings::maxPoints, 100000},
        {"Shape", "0", &core::RuleSettings::maxDeviation, 1},
        {"SplitPts", "1", &core::RuleSettings::splitPoints, 2},
        {"SplitGap", "0", &core::RuleSettings::splitGapMinutes, 1},
        {"Jump", "0", &core::RuleSettings::maxJumpKmh, 1},
        {"Hdop", "100", &core::RuleSettings::maxHdop, 99},
        {"Hdop", "0", &core::RuleSettings::maxHdop, 1},
        {"Sat", "0", &core::RuleSettings::minSatellites, 1},
        {"Sat", "12", &core::RuleSettings::minSatellites, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        EXPECT_EQ(readFrom(std::string("[Setup]\n") + row.key + "=" + row.value + "\n").rules.*row.field, row.expected);
    }
    // Values without a control are taken as they stand.
    const settings::Settings free = readFrom("[Size]\nW=100000\n[Pref]\nHKor=-5000\nTimeKor=48\n");
    EXPECT_EQ(free.windowWidth, 100000);
    EXPECT_EQ(free.altitudeCorrection, -5000);
    EXPECT_EQ(free.timeCorrection, 48);
}

// The route fitting's switches are off without a file and on where the file says so.
TEST_F(SettingsRead, FittingSwitches)
{
    const core::RuleSettings none = readFrom("").rules;
    EXPECT_FALSE(none.fitsRoute());
    const core::RuleSettings all =
        readFrom("[Setup]\nMaxPtsC=1\nShapeC=1\nSplitPtsC=1\nSplitDay=1\nSplitGapC=1\nJumpC=1\nHdopC=1\nSatC=1\n")
            .rules;
    EXPECT_TRUE(all.pointBudget && all.keepShape && all.splitByPoints && all.splitByDay && all.splitByGap &&
                all.dropJumps && all.dropHighHdop && all.dropFewSatellites);
    for (const char* key : {"MaxPtsC", "ShapeC", "SplitPtsC", "SplitDay", "SplitGapC", "JumpC", "HdopC", "SatC"})
        EXPECT_TRUE(readFrom(std::string("[Setup]\n") + key + "=1\n").rules.fitsRoute()) << key;
}

TEST_F(SettingsRead, ACheckedAllFixesBoxUnchecksTheRuleBoxes)
{
    const settings::Settings all = readFrom("[Setup]\nDiC=1\nRwC=1\nStopC=1\nSecC=1\nAGC=1\n");
    EXPECT_TRUE(all.rules.allFixes);
    EXPECT_FALSE(all.rules.distanceRule);
    EXPECT_FALSE(all.rules.turnRule);
    EXPECT_FALSE(all.rules.stopRule);
    EXPECT_FALSE(all.rules.timeRule);

    const settings::Settings withDiC = readFrom("[Setup]\nAGC=1\nDiC=1\n"); // the order in the file does not matter
    EXPECT_TRUE(withDiC.rules.allFixes);
    EXPECT_FALSE(withDiC.rules.distanceRule);

    const settings::Settings rulesOnly = readFrom("[Setup]\nDiC=0\nRwC=1\nStopC=0\nSecC=1\nAGC=0\n");
    EXPECT_FALSE(rulesOnly.rules.allFixes);
    EXPECT_FALSE(rulesOnly.rules.distanceRule);
    EXPECT_TRUE(rulesOnly.rules.turnRule);
    EXPECT_FALSE(rulesOnly.rules.stopRule);
    EXPECT_TRUE(rulesOnly.rules.timeRule);
}

TEST_F(SettingsRead, DecimalNumbersUseTheGivenSeparator)
{
    struct Row {
        const char* value;
        char decimalChar;
        double expected; // the default is 1
    };
    const Row rows[] = {
        {"1,5", ',', 1.5},     {"1,5", '.', 1.0},    {"1.5", '.', 1.5},   {"1.5", ',', 1.0},   {"2", ',', 2.0},
        {"-0,25", ',', -0.25}, {"+0,25", ',', 0.25}, {",5", ',', 0.5},    {"5,", ',', 5.0},    {"1,5E1", ',', 15.0},
        {"25e-1", '.', 2.5},   {"1E+2", '.', 100.0}, {" 1,5 ", ',', 1.5}, {"", ',', 1.0},      {",", ',', 1.0},
        {"abc", ',', 1.0},     {"1,2,3", ',', 1.0},  {"1,5x", ',', 1.0},  {"1E", ',', 1.0},    {"E5", ',', 1.0},
        {"inf", '.', 1.0},     {"nan", '.', 1.0},    {"0x10", '.', 1.0},  {"1e999", '.', 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.value) + " with '" + row.decimalChar + "'");
        EXPECT_EQ(readFrom(std::string("[Pref]\nStopSpeed=") + row.value + "\n", row.decimalChar).stopSpeed,
                  row.expected);
    }
    EXPECT_EQ(readFrom("[Pref]\nStartSpeed=12,5\n").startSpeed, 12.5);
    EXPECT_EQ(readFrom("[Pref]\nStartSpeed=zw\xF6lf\n").startSpeed, 7.0);
}

TEST_F(SettingsRead, TextsAreTakenAsTheyStand)
{
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=,\n").csvSeparator, ",");
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=\n").csvSeparator, "") << "present but empty is empty";
    EXPECT_EQ(readFrom("[Pref]\nTimeKor=1\n").csvSeparator, ";") << "missing is the default";
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=\" \"\n").csvSeparator, " ") << "quotes keep blanks";
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=\t\n").csvSeparator, "");

    const settings::Settings dirs = readFrom("[Dir]\nNMEA=C:\\Fahrten\\M\xFCnchen\\\nNavi=\n");
    EXPECT_EQ(dirs.logFolder, "C:\\Fahrten\\M\xFC"
                              "nchen\\")
        << "Windows-1252 bytes pass unchanged";
    EXPECT_EQ(dirs.routeFolder, "") << "present but empty: no start folder";
    EXPECT_EQ(readFrom("[Dir]\nNavi=/tmp\n").logFolder, kProgramDir) << "missing: the program's folder";
}

TEST_F(SettingsRead, TextsAreCutAfter2047Characters)
{
    const std::string longText(3000, 'x');
    EXPECT_EQ(readFrom("[Dir]\nNMEA=" + longText + "\n").logFolder, std::string(2047, 'x'));
    EXPECT_EQ(readFrom("[Dir]\nNMEA=" + longText.substr(0, 2047) + "\n").logFolder, std::string(2047, 'x'));
}

TEST_F(SettingsRead, AKeyThatStandsTwiceReadsAsItsFirstValue)
{
    EXPECT_EQ(readFrom("[Setup]\nDiM=500\nDiM=700\n").rules.distanceMetres, 500);
    EXPECT_EQ(readFrom("[Setup]\nDiM=500\n[Setup]\nDiM=700\n").rules.distanceMetres, 500);
}

TEST_F(SettingsRead, DebugSwitches)
{
    const settings::Settings on = readFrom("[Debug]\nFind=1\nShowErrorMenu=1\nShowError=1\n");
    EXPECT_TRUE(on.showFindButton);
    EXPECT_TRUE(on.showErrorMenu);
    EXPECT_TRUE(on.showErrors);
    const settings::Settings some = readFrom("[Debug]\nShowError=1\n");
    EXPECT_FALSE(some.showFindButton);
    EXPECT_FALSE(some.showErrorMenu);
    EXPECT_TRUE(some.showErrors);
}

TEST_F(SettingsRead, TheGnssReadingIsASwitchInPref)
{
    EXPECT_TRUE(readFrom("[Pref]\nGNSS=1\n").gnssReading);
    EXPECT_TRUE(readFrom("[pref]\ngnss=1\n").gnssReading);
    EXPECT_FALSE(readFrom("[Pref]\nGNSS=0\n").gnssReading);
    EXPECT_FALSE(readFrom("[Options]\nGNSS=1\n").gnssReading) << "only in its own section";
}

TEST_F(SettingsRead, ASetValueOverridesTheFile)
{
    test::writeBytes(m_ini, "[Setup]\nDiM=500\n[Pref]\nCSVTrenner=,\n");
    settings::SettingsFile file = settings::SettingsFile::load(m_ini);
    file.setValue("setup", "DIM", "700");
    file.setValue("Pref", "CSVTrenner", "  |  ");
    file.setValue("Navi", "Sys", "3"); // not in the file
    const settings::Settings s = file.read(',', kProgramDir);
    EXPECT_EQ(s.rules.distanceMetres, 700);
    EXPECT_EQ(s.csvSeparator, "|") << "read as the file would hold it";
    EXPECT_EQ(s.formatNumber, 3);
    EXPECT_EQ(file.value("Setup", "DiM"), "700");
    EXPECT_EQ(file.value("setup", "dim"), "700");
    EXPECT_EQ(file.value("Setup", "Sek"), std::nullopt);

    file.setValue("Setup", "DiK", "900");
    EXPECT_EQ(file.read(',', kProgramDir).rules.distanceMaxSpeed, 300) << "clamped like a value of the file";
}

TEST_F(SettingsRead, AFileThatCannotBeReadIsReported)
{
    // A folder where the file should be: it exists, but holds no text (root may read anything else).
    std::filesystem::create_directory(m_ini);
    try {
        (void)settings::SettingsFile::load(m_ini);
        FAIL() << "no error";
    } catch (const settings::SettingsError& error) {
        EXPECT_EQ(std::string(error.what()), "Datei " + m_ini.string() +
                                                 " kann nicht ge\xF6"
                                                 "ffnet werden");
    }
}

// Only a regular file is read as the settings file: a FIFO or a device at its place is not even
// opened (a FIFO without a writer would block the window for good, a device like /dev/zero never
// end), and gives the same message as a file that cannot be read.
TEST_F(SettingsRead, NotAFileIsNotOpened)
{
    std::vector<std::string> kinds = {"fifo"};
    if (::geteuid() == 0)
        kinds.push_back("device");
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(m_ini);
        if (kind == "fifo")
            ASSERT_EQ(::mkfifo(m_ini.c_str(), 0644), 0);
        else
            ASSERT_EQ(::mknod(m_ini.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
        EXPECT_THROW((void)settings::SettingsFile::load(m_ini), settings::SettingsError);
        const std::optional<FileBytes> bytes = readFileBytes(m_ini, FileKinds::RegularOnly);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->exists);
        EXPECT_FALSE(bytes->regular);
    }
    // A link to a regular file is one.
    std::filesystem::remove(m_ini);
    test::writeBytes(m_folder / "real.ini", "[Navi]\r\nSys=3\r\n");
    std::filesystem::create_symlink("real.ini", m_ini);
    EXPECT_EQ(settings::SettingsFile::load(m_ini).read(',', kProgramDir).formatNumber, 3);
}

// The values the program cannot use, each with the one it uses instead, as the file would hold it;
// usable values, missing keys and texts give none.
TEST_F(SettingsRead, UnusableValuesAreListedWithTheirReplacements)
{
    test::writeBytes(m_ini, "[Navi]\r\nSys=99\r\n[Setup]\r\nDiM=abc\r\nRwG=120\r\nSek=0x10\r\nDiC=ja\r\n"
                            "[Pref]\r\nStartSpeed=1.5\r\nStopSpeed=2,5\r\nCSVTrenner=;;\r\n[Karte]\r\nLeft=\r\n");
    std::vector<UnusableValue> unusable;
    const Settings read = settings::SettingsFile::load(m_ini).read(',', kProgramDir, &unusable);
    const std::vector<UnusableValue> expected = {
        {"Navi", "Sys", "99", "1"},    {"Setup", "DiC", "ja", "1"},        {"Setup", "DiM", "abc", "1000"},
        {"Setup", "RwG", "120", "90"}, {"Pref", "StartSpeed", "1.5", "7"}, {"Karte", "Left", "", "140"},
    };
    EXPECT_EQ(unusable, expected);
    EXPECT_EQ(read.formatNumber, 99) << "kept, to be written back as it was";
    EXPECT_EQ(read.rules.timeSeconds, 16);
}

TEST_F(SettingsRead, TheFileChoosesTheOutputFormat)
{
    core::RunOptions options; // as the window starts: MN|4.2
    settings::applyToOptions(readFrom("[Navi]\nSys=2\n"), options);
    EXPECT_EQ(options.format, core::OutputFormat::AutoRoute);
    EXPECT_EQ(route::formatOf(options.format).captionLabel, "AutoRoute ");

    core::RunOptions untouched;
    const settings::Settings beyond = readFrom("[Navi]\nSys=99\n");
    settings::applyToOptions(beyond, untouched);
    EXPECT_EQ(beyond.formatNumber, 99) << "kept, to be written back as it was";
    EXPECT_EQ(untouched.format, core::OutputFormat::MN42);
    EXPECT_EQ(route::formatOf(untouched.format).captionLabel, "MN|4.2 ");
}

TEST(SettingsOptions, TheFormatNumberSelectsAFormatOfTheTable)
{
    struct Row {
        int sys;
        core::OutputFormat format;
        const char* label;
    };
    // The options start with AutoRoute selected, so that a number that selects nothing shows.
    const Row rows[] = {
        {1, core::OutputFormat::MN42, "MN|4.2 "},
        {2, core::OutputFormat::AutoRoute, "AutoRoute "},
        {3, core::OutputFormat::CSV, "CSV Datei "},
        {0, core::OutputFormat::AutoRoute, "AutoRoute "},
        {4, core::OutputFormat::GPX, "GPX "},
        {5, static_cast<core::OutputFormat>(5), "KML "},
        {6, static_cast<core::OutputFormat>(6), "GeoJSON "},
        {7, static_cast<core::OutputFormat>(7), "ITN "},
        {99, core::OutputFormat::AutoRoute, "AutoRoute "},
        {-1, core::OutputFormat::AutoRoute, "AutoRoute "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sys);
        core::RunOptions options;
        options.format = core::OutputFormat::AutoRoute;
        settings::Settings settings;
        settings.formatNumber = row.sys;
        settings::applyToOptions(settings, options);
        EXPECT_EQ(options.format, row.format);
        EXPECT_EQ(route::formatOf(options.format).captionLabel, row.label);
    }
}

TEST(SettingsOptions, RunOptionsComeFromTheSettings)
{
    settings::Settings settings;
    settings.showInfo = true;
    settings.showErrors = true;
    settings.stopSpeed = 1.5;
    settings.startSpeed = 8.25;
    settings.altitudeCorrection = 12;
    settings.csvSeparator = ",";
    settings.timeCorrection = 2;
    settings.gnssReading = true;
    core::RunOptions options;
    options.decimalChar = '.';
    settings::applyToOptions(settings, options);
    EXPECT_TRUE(options.showInfo);
    EXPECT_TRUE(options.showErrors);
    EXPECT_EQ(options.stopSpeed, 1.5L);
    EXPECT_EQ(options.startSpeed, 8.25L);
    EXPECT_EQ(options.altitudeCorrection, 12);
    EXPECT_EQ(options.csvSeparator, ",");
    EXPECT_EQ(options.timeCorrection, 2);
    EXPECT_TRUE(options.gnssReading);
    EXPECT_EQ(options.decimalChar, '.') << "the locale is not the settings file's";
}

} // namespace
} // namespace kolvanto::settings
