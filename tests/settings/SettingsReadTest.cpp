#include <gtest/gtest.h>

#include "SettingsPrinter.h"
#include "TempFolder.h"
#include "core/RunOptions.h"
#include "settings/Settings.h"
#include "settings/SettingsError.h"
#include "settings/SettingsFile.h"

#include <string>

namespace kolvanto {
namespace {

using testing::TempFolder;

constexpr std::string_view kProgramDir = "/opt/kolvanto/";

class SettingsRead : public ::testing::Test {
protected:
    // The settings as the window reads them from a file holding exactly these bytes.
    TSettings readFrom(const std::string& bytes, char decimalChar = ',')
    {
        testing::writeBytes(m_ini, bytes);
        return SettingsFile::load(m_ini).read(decimalChar, kProgramDir);
    }

    TempFolder m_folder;
    std::filesystem::path m_ini = m_folder / "Kolvanto.Ini";
};

TEST_F(SettingsRead, WithoutAFileEveryKeyHasItsFirstStartValue)
{
    TSettings expected;
    expected.Sys = 1;
    expected.ShowInfo = false;
    expected.SizeH = 693;
    expected.SizeW = 853;
    expected.PosT = 20;
    expected.PosH = 20;
    expected.SizeNMH = 338;
    expected.SizeNMW = 440;
    expected.SizeNAH = 338;
    expected.SizeNAW = 398;
    expected.SizeSTH = 223;
    expected.SizeSTW = 843;
    expected.DiC = expected.RwC = expected.StopC = true;
    expected.SecC = expected.AGC = false;
    expected.DiM = 1000;
    expected.DiK = 50; // not the 70, 20 and 10 the controls were designed with
    expected.RwG = 75;
    expected.RwK = 20;
    expected.Stop = 3;
    expected.Sek = 30;
    expected.MinDist = 50;
    expected.StopSpeed = 1;
    expected.StartSpeed = 7;
    expected.HKor = -48;
    expected.CSVTrenner = ";";
    expected.TimeKor = 0;
    expected.DirNMEA = expected.DirNavi = std::string(kProgramDir);
    expected.Find = expected.ShowErrorMenu = expected.ShowError = false;

    const SettingsFile file = SettingsFile::load(m_ini);
    EXPECT_EQ(file.read(',', kProgramDir), expected);
    EXPECT_FALSE(std::filesystem::exists(m_ini)) << "reading must not create the file";
    // A file whose folder does not exist either is just as missing.
    EXPECT_EQ(SettingsFile::load(m_folder / "nirgends" / "Kolvanto.Ini").read(',', kProgramDir), expected);
}

TEST_F(SettingsRead, AnEmptyFileGivesTheDefaultsToo)
{
    TSettings expected;
    expected.DirNMEA = expected.DirNavi = std::string(kProgramDir);
    EXPECT_EQ(readFrom(""), expected);
    EXPECT_EQ(readFrom("; nur ein Kommentar\r\n"), expected);
}

TEST_F(SettingsRead, WindowSizesAndPositions)
{
    const TSettings s = readFrom("[Size]\r\nH=700\r\nW=900\r\nNMH=1\r\nNMW=512\r\nNAH=2\r\nNAW=3\r\nSTH=4\r\nSTW=5\r\n"
                                 "[Pos]\r\nT=-8\r\nH=1930\r\n");
    EXPECT_EQ(s.SizeH, 700);
    EXPECT_EQ(s.SizeW, 900);
    EXPECT_EQ(s.SizeNMH, 1);
    EXPECT_EQ(s.SizeNMW, 512);
    EXPECT_EQ(s.SizeNAH, 2);
    EXPECT_EQ(s.SizeNAW, 3);
    EXPECT_EQ(s.SizeSTH, 4);
    EXPECT_EQ(s.SizeSTW, 5);
    // Positions off the screen are used as they stand.
    EXPECT_EQ(s.PosT, -8);
    EXPECT_EQ(s.PosH, 1930);
}

TEST_F(SettingsRead, TheKeyHMeansHeightInSizeButLeftEdgeInPos)
{
    const TSettings inPos = readFrom("[Pos]\nH=300\n");
    EXPECT_EQ(inPos.PosH, 300);
    EXPECT_EQ(inPos.SizeH, 693);

    const TSettings inSize = readFrom("[Size]\nH=300\n");
    EXPECT_EQ(inSize.SizeH, 300);
    EXPECT_EQ(inSize.PosH, 20);
}

TEST_F(SettingsRead, SectionAndKeyNamesMatchWithoutRegardToCase)
{
    const TSettings s = readFrom("[SETUP]\ndim=500\nDIK=60\n[pref]\nhkor=7\n");
    EXPECT_EQ(s.DiM, 500);
    EXPECT_EQ(s.DiK, 60);
    EXPECT_EQ(s.HKor, 7);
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
        EXPECT_EQ(readFrom(std::string("[Pref]\nHKor=") + row.value + "\n").HKor, row.expected);
    }
}

TEST_F(SettingsRead, HexAndLettersInASpinField)
{
    EXPECT_EQ(readFrom("[Setup]\nDiM=0x1F4\n").DiM, 500);
    EXPECT_EQ(readFrom("[Setup]\nDiM=$3E8\n").DiM, 1000);
    EXPECT_EQ(readFrom("[Setup]\nDiM=500\n").DiM, 500);
    EXPECT_EQ(readFrom("[Setup]\nDiM=abc\n").DiM, 1000);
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
        const TSettings s =
            readFrom(std::string("[Options]\nShowInfo=") + row.value + "\n[Setup]\nStopC=" + row.value + "\n");
        EXPECT_EQ(s.ShowInfo, row.showInfo);
        EXPECT_EQ(s.StopC, row.stopC);
    }
}

TEST_F(SettingsRead, SpinFieldsClampToTheirControlsRanges)
{
    struct Row {
        const char* key;
        const char* value;
        int TSettings::*field;
        int expected;
    };
    const Row rows[] = {
        {"DiK", "500", &TSettings::DiK, 300},
        {"DiK", "-1", &TSettings::DiK, 0},
        {"DiM", "100000", &TSettings::DiM, 99000},
        {"DiM", "-5", &TSettings::DiM, 0},
        {"RwG", "91", &TSettings::RwG, 90},
        {"RwG", "-90", &TSettings::RwG, 0},
        {"RwK", "301", &TSettings::RwK, 300},
        {"RwK", "-3", &TSettings::RwK, 0},
        {"Stop", "0", &TSettings::Stop, 1},
        {"Stop", "8401", &TSettings::Stop, 8400},
        {"Sek", "0", &TSettings::Sek, 1},
        {"Sek", "100001", &TSettings::Sek, 100000},
        {"MinDist", "20001", &TSettings::MinDist, 20000},
        {"MinDist", "-1", &TSettings::MinDist, 0},
        // the limits themselves stand
        {"DiM", "99000", &TSettings::DiM, 99000},
        {"Stop", "1", &TSettings::Stop, 1},
        {"MinDist", "0", &TSettings::MinDist, 0},
        {"Sek", "100000", &TSettings::Sek, 100000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        EXPECT_EQ(readFrom(std::string("[Setup]\n") + row.key + "=" + row.value + "\n").*row.field, row.expected);
    }
    // Values without a control are taken as they stand.
    const TSettings free = readFrom("[Size]\nW=100000\n[Pref]\nHKor=-5000\nTimeKor=48\n");
    EXPECT_EQ(free.SizeW, 100000);
    EXPECT_EQ(free.HKor, -5000);
    EXPECT_EQ(free.TimeKor, 48);
}

TEST_F(SettingsRead, ACheckedAllFixesBoxUnchecksTheRuleBoxes)
{
    const TSettings all = readFrom("[Setup]\nDiC=1\nRwC=1\nStopC=1\nSecC=1\nAGC=1\n");
    EXPECT_TRUE(all.AGC);
    EXPECT_FALSE(all.DiC);
    EXPECT_FALSE(all.RwC);
    EXPECT_FALSE(all.StopC);
    EXPECT_FALSE(all.SecC);

    const TSettings withDiC = readFrom("[Setup]\nAGC=1\nDiC=1\n"); // the order in the file does not matter
    EXPECT_TRUE(withDiC.AGC);
    EXPECT_FALSE(withDiC.DiC);

    const TSettings rulesOnly = readFrom("[Setup]\nDiC=0\nRwC=1\nStopC=0\nSecC=1\nAGC=0\n");
    EXPECT_FALSE(rulesOnly.AGC);
    EXPECT_FALSE(rulesOnly.DiC);
    EXPECT_TRUE(rulesOnly.RwC);
    EXPECT_FALSE(rulesOnly.StopC);
    EXPECT_TRUE(rulesOnly.SecC);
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
        EXPECT_EQ(readFrom(std::string("[Pref]\nStopSpeed=") + row.value + "\n", row.decimalChar).StopSpeed,
                  row.expected);
    }
    EXPECT_EQ(readFrom("[Pref]\nStartSpeed=12,5\n").StartSpeed, 12.5);
    EXPECT_EQ(readFrom("[Pref]\nStartSpeed=zw\xF6lf\n").StartSpeed, 7.0);
}

TEST_F(SettingsRead, TextsAreTakenAsTheyStand)
{
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=,\n").CSVTrenner, ",");
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=\n").CSVTrenner, "") << "present but empty is empty";
    EXPECT_EQ(readFrom("[Pref]\nTimeKor=1\n").CSVTrenner, ";") << "missing is the default";
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=\" \"\n").CSVTrenner, " ") << "quotes keep blanks";
    EXPECT_EQ(readFrom("[Pref]\nCSVTrenner=\t\n").CSVTrenner, "");

    const TSettings dirs = readFrom("[Dir]\nNMEA=C:\\Fahrten\\M\xFCnchen\\\nNavi=\n");
    EXPECT_EQ(dirs.DirNMEA, "C:\\Fahrten\\M\xFC"
                            "nchen\\")
        << "Windows-1252 bytes pass unchanged";
    EXPECT_EQ(dirs.DirNavi, "") << "present but empty: no start folder";
    EXPECT_EQ(readFrom("[Dir]\nNavi=/tmp\n").DirNMEA, kProgramDir) << "missing: the program's folder";
}

TEST_F(SettingsRead, TextsAreCutAfter2047Characters)
{
    const std::string longText(3000, 'x');
    EXPECT_EQ(readFrom("[Dir]\nNMEA=" + longText + "\n").DirNMEA, std::string(2047, 'x'));
    EXPECT_EQ(readFrom("[Dir]\nNMEA=" + longText.substr(0, 2047) + "\n").DirNMEA, std::string(2047, 'x'));
}

TEST_F(SettingsRead, AKeyThatStandsTwiceReadsAsItsFirstValue)
{
    EXPECT_EQ(readFrom("[Setup]\nDiM=500\nDiM=700\n").DiM, 500);
    EXPECT_EQ(readFrom("[Setup]\nDiM=500\n[Setup]\nDiM=700\n").DiM, 500);
}

TEST_F(SettingsRead, DebugSwitches)
{
    const TSettings on = readFrom("[Debug]\nFind=1\nShowErrorMenu=1\nShowError=1\n");
    EXPECT_TRUE(on.Find);
    EXPECT_TRUE(on.ShowErrorMenu);
    EXPECT_TRUE(on.ShowError);
    const TSettings some = readFrom("[Debug]\nShowError=1\n");
    EXPECT_FALSE(some.Find);
    EXPECT_FALSE(some.ShowErrorMenu);
    EXPECT_TRUE(some.ShowError);
}

TEST_F(SettingsRead, ASetValueOverridesTheFile)
{
    testing::writeBytes(m_ini, "[Setup]\nDiM=500\n[Pref]\nCSVTrenner=,\n");
    SettingsFile file = SettingsFile::load(m_ini);
    file.setValue("setup", "DIM", "700");
    file.setValue("Pref", "CSVTrenner", "  |  ");
    file.setValue("Navi", "Sys", "3"); // not in the file
    const TSettings s = file.read(',', kProgramDir);
    EXPECT_EQ(s.DiM, 700);
    EXPECT_EQ(s.CSVTrenner, "|") << "read as the file would hold it";
    EXPECT_EQ(s.Sys, 3);
    EXPECT_EQ(file.value("Setup", "DiM"), "700");
    EXPECT_EQ(file.value("setup", "dim"), "700");
    EXPECT_EQ(file.value("Setup", "Sek"), std::nullopt);

    file.setValue("Setup", "DiK", "900");
    EXPECT_EQ(file.read(',', kProgramDir).DiK, 300) << "clamped like a value of the file";
}

TEST_F(SettingsRead, AFileThatCannotBeReadIsReported)
{
    // A folder where the file should be: it exists, but holds no text (root may read anything else).
    std::filesystem::create_directory(m_ini);
    try {
        (void)SettingsFile::load(m_ini);
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_EQ(std::string(error.what()), "Datei " + m_ini.string() +
                                                 " kann nicht ge\xF6"
                                                 "ffnet werden");
    }
}

TEST_F(SettingsRead, TheFileChoosesTheOutputFormat)
{
    TRunOptions options; // as the window starts: MN|4.2
    applyToOptions(readFrom("[Navi]\nSys=2\n"), options);
    EXPECT_TRUE(options.FormatAutoRoute);
    EXPECT_FALSE(options.FormatMN42);
    EXPECT_EQ(options.FormatLabel, "AutoRoute ");

    TRunOptions untouched;
    const TSettings four = readFrom("[Navi]\nSys=4\n");
    applyToOptions(four, untouched);
    EXPECT_EQ(four.Sys, 4) << "kept, to be written back as it was";
    EXPECT_TRUE(untouched.FormatMN42);
    EXPECT_EQ(untouched.FormatLabel, "MN|4.2 ");
}

TEST(SettingsOptions, TheFormatNumberSelectsOneOfThreeFormats)
{
    struct Row {
        int sys;
        bool mn42, autoRoute, csv;
        const char* label;
    };
    // The options start with AutoRoute selected, so that a number that selects nothing shows.
    const Row rows[] = {
        {1, true, false, false, "MN|4.2 "},    {2, false, true, false, "AutoRoute "},
        {3, false, false, true, "CSV Datei "}, {0, false, true, false, "AutoRoute "},
        {4, false, true, false, "AutoRoute "}, {-1, false, true, false, "AutoRoute "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sys);
        TRunOptions options;
        selectFormat(options, TOutputFormat::AutoRoute);
        TSettings settings;
        settings.Sys = row.sys;
        applyToOptions(settings, options);
        EXPECT_EQ(options.FormatMN42, row.mn42);
        EXPECT_EQ(options.FormatAutoRoute, row.autoRoute);
        EXPECT_EQ(options.FormatCSV, row.csv);
        EXPECT_EQ(options.FormatLabel, row.label);
    }
}

TEST(SettingsOptions, RunOptionsComeFromTheSettings)
{
    TSettings settings;
    settings.ShowInfo = true;
    settings.ShowError = true;
    settings.StopSpeed = 1.5;
    settings.StartSpeed = 8.25;
    settings.HKor = 12;
    settings.CSVTrenner = ",";
    settings.TimeKor = 2;
    TRunOptions options;
    options.DecimalChar = '.';
    applyToOptions(settings, options);
    EXPECT_TRUE(options.ShowInfo);
    EXPECT_TRUE(options.ShowError);
    EXPECT_EQ(options.StopSpeed, 1.5L);
    EXPECT_EQ(options.StartSpeed, 8.25L);
    EXPECT_EQ(options.HKor, 12);
    EXPECT_EQ(options.CsvSeparator, ",");
    EXPECT_EQ(options.TimeKor, 2);
    EXPECT_EQ(options.DecimalChar, '.') << "the locale is not the settings file's";
}

} // namespace
} // namespace kolvanto
