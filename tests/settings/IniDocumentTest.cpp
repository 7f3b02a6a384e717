#include <gtest/gtest.h>

#include "settings/IniDocument.h"

#include <optional>
#include <string>
#include <vector>

namespace kolvanto::settings {
namespace {

using namespace std::string_literals;

// Files as users and the Windows program left them; none of them may change by being read in and
// written out, nor by setting a value to what it already is.
const std::vector<std::string>& realLookingFiles()
{
    static const std::vector<std::string> files = {
        // written by the Windows program: CR LF, a blank line before each section
        "[Navi]\r\nSys=2\r\n\r\n[Setup]\r\nDiC=1\r\nDiM=1000\r\n\r\n[Dir]\r\nNMEA=C:\\Fahrten\\M\xFCnchen\\\r\n",
        // edited by hand on Linux: LF, comments, blanks around '=', a line without '=', no final break
        "; meine Einstellungen\n[Setup]\n  DiM = 500  \nnur Text ohne Gleichheitszeichen\n# "
        "aus:\n#SecC=1\n[Pref]\nHKor=0",
        // a section and a key that stand twice, a NUL byte in an unknown value and in a comment
        "[Setup]\r\nDiM=500\r\nDiM=700\r\n[Extra]\r\nName=a\0b\r\n; \0\r\n[Setup]\r\nSek=20\r\n"s,
        // lone CR line ends, blank lines with blanks on them, an empty value, a section name with blanks
        "[ Pref ]\r  \rCSVTrenner=\r\r\n\n[Options] alt\rShowInfo=1\r",
        "",
        "\r\n",
        "kein INI\x1A",
    };
    return files;
}

TEST(IniDocument, AFileComesBackByteForByte)
{
    for (const std::string& bytes : realLookingFiles()) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(IniDocument(bytes).bytes(), bytes);
        IniDocument document(bytes);
        for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
                 {"Navi", "Sys"}, {"Setup", "DiM"}, {"Pref", "HKor"}, {"Pref", "CSVTrenner"}, {"Extra", "Name"}}) {
            if (const std::optional<std::string_view> value = document.value(section, key))
                document.setValue(section, key, std::string(*value));
        }
        EXPECT_EQ(document.bytes(), bytes) << "a value set to what it is changes nothing";
    }
}

TEST(IniDocument, ReadingRules)
{
    struct Row {
        std::string file;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Row rows[] = {
        {"[SETUP]\r\ndim=500\r\n", "Setup", "DiM", "500"},
        {"[Setup]\n  DiM \t=\t 500 \t\n", "Setup", "DiM", "500"},
        {"[ Setup ] alt\nDiM=500\n", "Setup", "DiM", "500"},
        {"[Setup]\nDiM=\"  500 \"\n", "Setup", "DiM", "\"  500 \""},
        {"[Setup]\nDiM=\n", "Setup", "DiM", ""},
        {"[Setup]\nDiM=500\nDiM=700\n", "Setup", "DiM", "500"},
        {"[Setup]\nDiM=500\n[Pref]\n[Setup]\nDiM=700\nSek=9\n", "Setup", "DiM", "500"},
        {"[Setup]\nDiM=500\n[Pref]\n[Setup]\nDiM=700\nSek=9\n", "Setup", "Sek", "9"},
        {"[Setup]\nDiM=a=b\n", "Setup", "DiM", "a=b"},
        {"[Pref]\nName=a\0b\nHKor=0\n"s, "Pref", "Name", "a\0b"s},
        {"[Pref]\nName=a\0b\nHKor=0\n"s, "Pref", "HKor", "0"},
        {"\0[Pref]\r\nHKor=0\r\n"s, "Pref", "HKor", std::nullopt}, // a NUL before '[' makes no header
        // not keys: comments, lines without '=', an empty name, a key outside its section
        {"[Setup]\n;DiM=500\n#DiM=600\n", "Setup", "DiM", std::nullopt},
        {"[Setup]\nDiM 500\n", "Setup", "DiM", std::nullopt},
        {"[Setup]\n=500\n", "Setup", "", std::nullopt},
        {"DiM=500\n[Setup]\n", "Setup", "DiM", std::nullopt},
        {"[Setup\nDiM=500\n", "Setup", "DiM", std::nullopt},
        {"[Pref]\nDiM=500\n", "Setup", "DiM", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const IniDocument document(row.file); // the values are views into it
        const std::optional<std::string_view> value = document.value(row.section, row.key);
        EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, row.value);
    }
}

TEST(IniDocument, SettingAValueChangesOnlyItsBytes)
{
    struct Row {
        const char* what;
        std::string file;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    const Row rows[] = {
        {"blanks around the value stay", "[Setup]\r\n  DiM = 500 \r\nText\r\n", "setup", "dim", "7000",
         "[Setup]\r\n  DiM = 7000 \r\nText\r\n"},
        {"an empty value is filled", "[Pref]\nCSVTrenner=\nHKor=1\n", "Pref", "CSVTrenner", ";",
         "[Pref]\nCSVTrenner=;\nHKor=1\n"},
        {"only the first of a key that stands twice", "[Setup]\r\nDiM=500\r\nDiM=700\r\n", "Setup", "DiM", "1",
         "[Setup]\r\nDiM=1\r\nDiM=700\r\n"},
        {"a key in a repeated section", "[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=2\r\n", "A", "y", "3",
         "[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=3\r\n"},
        {"a NUL elsewhere in the line stays", "[Dir]\nNMEA=a\0b\n"s, "Dir", "NMEA", "/x", "[Dir]\nNMEA=/x\n"},
        {"a missing key after the last key of its section's first appearance",
         "[A]\r\nx=1\r\n; zu B\r\n\r\n[B]\r\nz=0\r\n[A]\r\ny=2\r\n", "A", "neu", "5",
         "[A]\r\nx=1\r\nneu=5\r\n; zu B\r\n\r\n[B]\r\nz=0\r\n[A]\r\ny=2\r\n"},
        {"a missing key in an empty section", "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\n[B]\n"},
        {"a missing key after a last line without line break", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"a missing section after the last entry, with the file's line break", "[A]\nx=1\n\n; Ende der Datei\n", "B",
         "y", "2", "[A]\nx=1\n\n[B]\ny=2\n\n; Ende der Datei\n"},
        {"a missing section in a file of comments only", "; nichts\r\n", "B", "y", "2",
         "; nichts\r\n\r\n[B]\r\ny=2\r\n"},
        {"a line break cannot add lines", "[A]\r\nx=1\r\n", "A", "x", "2\r\n[Debug]\r\nFind=1", "[A]\r\nx=2\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        IniDocument document(row.file);
        document.setValue(row.section, row.key, row.value);
        EXPECT_EQ(document.bytes(), row.expected);
    }
}

TEST(IniDocument, ANewFileGetsCrLf)
{
    IniDocument document;
    document.setValue("Navi", "Sys", "1");
    document.setValue("Options", "ShowInfo", "0");
    document.setValue("Navi", "Neu", "x");
    EXPECT_EQ(document.bytes(), "[Navi]\r\nSys=1\r\nNeu=x\r\n\r\n[Options]\r\nShowInfo=0\r\n");
}

} // namespace
} // namespace kolvanto::settings
