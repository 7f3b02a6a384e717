#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "support/GpxCheck.h"

namespace kolvanto::test {
namespace {

std::string ggaAt(std::string_view time, std::string_view position, std::string_view quality = "1")
{
    return sentence("GPGGA," + std::string(time) + "," + std::string(position) + "," + std::string(quality) +
                    ",08,0.9,500.0,M,46.9,M,,");
}

std::string vtgAt(std::string_view course, std::string_view speed)
{
    return sentence("GPVTG," + std::string(course) + ",T,,M,,N," + std::string(speed) + ",K");
}

// A drive whose second and fourth fixes lie off the earth (quality given), with an RMC sentence
// for GPX's dates.
std::vector<std::string> driveWith(std::string_view quality)
{
    return {
        sentence("GPRMC,100000,A,4807.0000,N,01131.0000,E,005.4,000.0,230394,,"),
        ggaAt("100000", "4807.0000,N,01131.0000,E"),
        vtgAt("000.0", "010.0"),
        ggaAt("100010", "9100.0000,N,01131.0000,E", quality),
        vtgAt("000.0", "010.0"),
        ggaAt("100020", "4807.1000,N,01131.0000,E"),
        vtgAt("090.0", "010.0"),
        ggaAt("100030", "4807.2000,N,18100.0000,E", quality),
        vtgAt("090.0", "010.0"),
        ggaAt("100040", "4807.3000,N,01131.1000,E"),
        vtgAt("090.0", "010.0"),
    };
}

} // namespace

// A log with 9100.0000,N or 18100.0000,E must not give latitude 91 or longitude 181 in a GPX
// document. Such a fix gives the bytes a fix of quality 0 at the same place gives, in every format
// and mode and in both readings, through the converter's own reading of the file.
TEST(ImpossiblePositions, ReadLikeAFixWithoutAUsableQuality)
{
    CliBench bench;
    const std::filesystem::path offEarthFolder = bench.folder / "off";
    const std::filesystem::path noFixFolder = bench.folder / "none";
    std::filesystem::create_directories(offEarthFolder);
    std::filesystem::create_directories(noFixFolder);
    const std::string offEarth = (offEarthFolder / "fahrt.nmea").string();
    const std::string noFix = (noFixFolder / "fahrt.nmea").string();
    writeBytes(offEarth, crlfLines(driveWith("1")));
    writeBytes(noFix, crlfLines(driveWith("0")));
    const std::vector<std::vector<std::string>> modes = {
        {"--set", "Setup.SecC=1", "--set", "Setup.Sek=5", "--set", "Setup.MinDist=0"},
        {"--set", "Setup.AGC=1"},
        {"--gnss", "--set", "Setup.SecC=1", "--set", "Setup.Sek=5", "--set", "Setup.MinDist=0"},
        {"--gnss", "--set", "Setup.AGC=1"},
    };
    for (const char* format : {"mn42", "autoroute", "csv", "gpx"}) {
        for (const auto& mode : modes) {
            std::vector<std::string> args{"-f", format};
            args.insert(args.end(), mode.begin(), mode.end());
            SCOPED_TRACE(std::string(format) + " " + mode[0] + " " + mode[mode.size() - 1]);
            std::vector<std::string> offArgs = args;
            offArgs.push_back(offEarth);
            std::vector<std::string> noneArgs = args;
            noneArgs.push_back(noFix);
            const CliResult off = bench.callGerman(offArgs);
            const CliResult none = bench.callGerman(noneArgs);
            EXPECT_EQ(off.status, exit_status::kOk) << off.err;
            EXPECT_EQ(off.out, none.out);
            EXPECT_EQ(off.out.find("91,0"), std::string::npos);
            EXPECT_EQ(off.out.find("91.0"), std::string::npos);
            EXPECT_EQ(off.out.find("181"), std::string::npos);
        }
    }
    // With reports on, the all-fixes mode says why each of the two is no fix.
    const CliResult reported =
        bench.callGerman({"-f", "csv", "--set", "Setup.AGC=1", "--set", "Debug.ShowError=1", offEarth});
    EXPECT_EQ(reported.status, exit_status::kOk);
    const std::string why = "Breite \xC3\xBC"
                            "ber 90\xC2\xB0 oder L\xC3\xA4nge \xC3\xBC"
                            "ber 180\xC2\xB0 im GGA Datensatz an Position ";
    EXPECT_NE(reported.err.find(why + "3 erkannt\r" + driveWith("1")[3] + "\n"), std::string::npos) << reported.err;
    EXPECT_NE(reported.err.find(why + "7 erkannt\r" + driveWith("1")[7] + "\n"), std::string::npos) << reported.err;
}

// The meridian of 180 degrees is valid; GPX writes it as -180 and the document passes its schema.
TEST(ImpossiblePositions, MeridianOf180IsValidGpx)
{
    CliBench bench;
    const std::string log = bench.log("datumsgrenze.nmea", {
                                                               ggaAt("100000", "6500.0000,N,17959.0000,E"),
                                                               vtgAt("090.0", "010.0"),
                                                               ggaAt("100010", "6500.0000,N,18000.0000,E"),
                                                               vtgAt("090.0", "010.0"),
                                                               ggaAt("100020", "6500.0000,N,17959.0000,W"),
                                                               vtgAt("090.0", "010.0"),
                                                           });
    const std::string gpx = (bench.folder / "datumsgrenze.gpx").string();
    const CliResult result = bench.callGerman({"-f", "gpx", "--set", "Setup.AGC=1", "-o", gpx, log});
    ASSERT_EQ(result.status, exit_status::kOk) << result.err;
    const std::string text = readBytes(gpx);
    EXPECT_NE(text.find("<trkpt lat=\"65.0000000\" lon=\"179.9833333\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<trkpt lat=\"65.0000000\" lon=\"-180.0000000\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<trkpt lat=\"65.0000000\" lon=\"-179.9833333\">"), std::string::npos) << text;
    EXPECT_NE(text.find("minlon=\"-180.0000000\""), std::string::npos) << text;
    const std::string missing = missingGpxCheckers();
    if (!missing.empty())
        GTEST_SKIP() << missing << " not installed on this machine: the schema was not asked";
    EXPECT_EQ(schemaErrors(gpx), "");
    EXPECT_EQ(gpsbabelPoints(gpx), 3);
}

// A log's file name with control characters or bytes that are not UTF-8 still gives a
// well-formed GPX document, written by -o and by -d alike.
TEST(FileNames, EveryNameGivesAValidGpxDocument)
{
    ASSERT_TRUE(std::filesystem::exists(gpxSchema())) << gpxSchema();
    const std::string missing = missingGpxCheckers();
    const struct {
        std::string name;
        std::string shown; // in <name>, UTF-8 and escaped
    } cases[] = {
        {"tour\x01\x1B[0m.nmea", "tour[0m.nmea"},
        {"zwei\nZeilen\r.nmea", "zweiZeilen.nmea"},
        {"M\xFC"
         "nchen.nmea",
         "M\xEF\xBF\xBD"
         "nchen.nmea"},
        {"\xC3\xBC\xFF&<>.nmea", "\xC3\xBC\xEF\xBF\xBD&amp;&lt;&gt;.nmea"},
        {"\x7F\x80\xC2\x85.nmea", "\xEF\xBF\xBD.nmea"},
    };
    CliBench bench;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string log = bench.log(c.name, exampleLog());
        const std::filesystem::path out = bench.folder / ("out" + std::to_string(++number));
        std::filesystem::create_directories(out);
        const std::string single = (out / "liste.gpx").string();
        ASSERT_EQ(bench.callGerman({"-f", "gpx", "-o", single, log}).status, exit_status::kOk);
        ASSERT_EQ(bench.callGerman({"-f", "gpx", "-d", out.string(), log}).status, exit_status::kOk);
        const std::filesystem::path byFolder = out / std::filesystem::path(log).filename().replace_extension(".gpx");
        for (const std::filesystem::path& file : {std::filesystem::path(single), byFolder}) {
            const std::string text = readBytes(file);
            EXPECT_NE(text.find("<metadata>\r\n    <name>" + c.shown + "</name>"), std::string::npos) << text;
            if (!missing.empty())
                continue;
            // GPSBabel cannot open a file whose name is not UTF-8: the document goes under a plain name.
            const std::filesystem::path plain = out / "check.gpx";
            writeBytes(plain, text);
            EXPECT_EQ(schemaErrors(plain), "");
            EXPECT_EQ(gpsbabelPoints(plain), 2);
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << missing << " not installed on this machine: only the names were checked";
}

} // namespace kolvanto::test
