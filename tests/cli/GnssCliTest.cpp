#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;
using test::sentence;

const std::string kHint = ": Hinweis: mit --gnss ergibt dieses Log eine Route\n";

// A multi-constellation receiver that sends RMC but no VTG.
std::vector<std::string> todaysLog()
{
    return {
        sentence("GNGGA,100000,4807.038,N,01131.5,E,4,12,0.6,545.4,M,46.9,M,,"),
        sentence("GNRMC,100000,A,4807.038,N,01131.5,E,12.5,084.4,230394,,,A"),
        sentence("GNGGA,100100,4808.038,N,01131.5,E,2,12,0.6,545.4,M,46.9,M,,"),
        sentence("GNRMC,100100,A,4808.038,N,01131.5,E,12.5,084.4,230394,,,A"),
    };
}

TEST(GnssCli, SwitchSetValueAndSettingsFileReadAlike)
{
    CliBench bench;
    const std::string log = bench.log("heute.nmea", todaysLog());
    const std::string ini = bench.logBytes("gnss.ini", "[Pref]\r\nGNSS=1\r\n");
    const auto viaSwitch = bench.callGerman({"-f", "csv", "--gnss", log});
    ASSERT_EQ(viaSwitch.status, exit_status::kOk) << viaSwitch.err;
    EXPECT_EQ(viaSwitch.err, "");
    // The start point: the RTK fix at 48.11730 / 11.52500 (three and one fraction digits), the
    // speed 12.5 kn = 23.15 km/h rounded half up; then the DGPS fix 1853 m on.
    EXPECT_NE(viaSwitch.out.find("\r\n10:00:00;4807,038;01131,5;48,11730;11,52500;"), std::string::npos)
        << viaSwitch.out;
    EXPECT_NE(viaSwitch.out.find(";23,2;497;084,4;0;4;12;0,6\r\n"), std::string::npos) << viaSwitch.out;
    EXPECT_NE(viaSwitch.out.find("\r\n10:01:00;4808,038;01131,5;48,13397;11,52500;"), std::string::npos)
        << viaSwitch.out;

    const auto viaSet = bench.callGerman({"-f", "csv", "--set", "Pref.GNSS=1", log});
    const auto viaFile = bench.callGerman({"-f", "csv", "--ini", ini, log});
    EXPECT_EQ(viaSet.out, viaSwitch.out);
    EXPECT_EQ(viaFile.out, viaSwitch.out);
    // The switch wins over a --set that turns the reading off.
    EXPECT_EQ(bench.callGerman({"-f", "csv", "--set", "Pref.GNSS=0", "--gnss", log}).out, viaSwitch.out);
    EXPECT_EQ(viaFile.status, exit_status::kOk);
}

TEST(GnssCli, HintAfterTheMessageOnlyWhenTheGnssReadingWouldStart)
{
    CliBench bench;
    const std::string today = bench.log("heute.nmea", todaysLog());
    const std::string noFix =
        bench.log("ohne-fix.nmea", {sentence("GNGGA,100000,,,,,0,00,,,M,,M,,"), sentence("GNRMC,100000,V,,,,,,,,,,N")});
    const std::string gnVtg =
        bench.log("gn-vtg.nmea", {sentence("GPGGA,100000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"),
                                  sentence("GNVTG,045.0,T,,M,,N,12.0,K,A")});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // all of standard error, or with reportsFirst its end
        bool reportsFirst = false;
    };
    const Case cases[] = {
        {{today},
         exit_status::kNotStarted,
         today + ": Keinen g\xC3\xBCltigen GGA Datensatz in der Datei gefunden\n" + today + kHint},
        {{gnVtg},
         exit_status::kNotStarted,
         gnVtg + ": Keinen g\xC3\xBCltigen VTG Datensatz in der Datei gefunden\n" + gnVtg + kHint},
        // The GNSS reading would find no start point either.
        {{noFix}, exit_status::kNotStarted, noFix + ": Keinen g\xC3\xBCltigen GGA Datensatz in der Datei gefunden\n"},
        {{"--gnss", noFix},
         exit_status::kNotStarted,
         noFix + ": Keinen g\xC3\xBCltigen GGA Datensatz in der Datei gefunden\n"},
        {{"--gnss", today}, exit_status::kOk, ""},
        // The all-fixes mode has no start point to miss.
        {{"--set", "Setup.AGC=1", today}, exit_status::kOk, ""},
        // With error reports the hint still comes after the message, and no report of its own.
        {{"--set", "Debug.ShowError=1", gnVtg},
         exit_status::kNotStarted,
         gnVtg + ": Keinen g\xC3\xBCltigen VTG Datensatz in der Datei gefunden\n" + gnVtg + kHint,
         true},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        const auto result = bench.callGerman(c.args);
        EXPECT_EQ(result.status, c.status);
        if (!c.reportsFirst) {
            EXPECT_EQ(result.err, c.err);
        } else {
            ASSERT_GT(result.err.size(), c.err.size());
            EXPECT_EQ(result.err.substr(result.err.size() - c.err.size()), c.err);
        }
    }
}

TEST(GnssCli, HintForEachLogOfSeveral)
{
    CliBench bench;
    const std::string first = bench.log("a.nmea", todaysLog());
    const std::string second = bench.log("b.nmea", todaysLog());
    const std::filesystem::path out = bench.folder / "routen";
    std::filesystem::create_directory(out);
    const auto result = bench.callGerman({"-d", out.string(), first, second});
    EXPECT_EQ(result.status, exit_status::kNotStarted);
    EXPECT_NE(result.err.find(first + kHint), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(second + kHint), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST(GnssCli, HelpNamesTheSwitch)
{
    CliBench bench;
    const auto help = bench.call({"--help"});
    EXPECT_NE(help.out.find("--gnss"), std::string::npos);
    EXPECT_NE(help.out.find("--set Pref.GNSS=1"), std::string::npos);
}

// Real logs whose outcome the GNSS reading changes, each for another reason, and one it leaves
// as it was.
TEST(GnssCli, RealLogsOfTodaysReceivers)
{
    const std::filesystem::path corpus = KOLVANTO_CORPUS_DIR;
    std::error_code error;
    ASSERT_TRUE(std::filesystem::is_directory(corpus, error)) << "no real logs in " << KOLVANTO_CORPUS_DIR;
    struct Case {
        const char* log;
        const char* classicMessage; // what the classic reading ends with
        const char* gnssStart;      // the start of the first CSV row with the GNSS reading; empty: none
    };
    const Case cases[] = {
        // NMEA,$GPGGA,...*hh,<milliseconds>: the framing.
        {"gnsslib-android-pixel6-prefixed.nmea", "GGA", "23:42:57;3725,590397;12210,422534;37,42651;-122,17371;"},
        // Garmin 48: RMC but no VTG, three fraction digits, in the south.
        {"gpsd-garmin48-south.nmea", "VTG", "22:53:08;4527,458;16709,165;-45,45763;167,15275;"},
        // $GNGGA with RTK fixed (quality 4).
        {"gpsd-trimble-rtk-q4-gn-gp.nmea", "GGA", "13:28:19;4134,49795459;09345,03431408;41,57497;-93,75057;"},
        // RTK float (quality 5).
        {"gpsd-skytraq-px1172rh-q5-float.nmea", "GGA", "00:38:32;4404,1271062;12118,8438377;44,06879;-121,31406;"},
        // Sentences between binary frames.
        {"gpsd-ublox-zed-f9p-binary-mixed.nmea", "GGA", "01:19:03;4552,65550;17030,00756;-45,87759;170,50013;"},
        // A simulator's quality 8 is no fix in either reading.
        {"gpsd-garmin-gpsmap76s-q8-simulator.nmea", "GGA", ""},
    };
    CliBench bench;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        const std::string log = (corpus / c.log).string();
        const auto classic = bench.callGerman({"-f", "csv", log});
        EXPECT_EQ(classic.status, exit_status::kNotStarted);
        const std::string message =
            log + ": Keinen g\xC3\xBCltigen " + c.classicMessage + " Datensatz in der Datei gefunden\n";
        EXPECT_EQ(classic.err, std::string(c.gnssStart).empty() ? message : message + log + kHint);

        const auto gnss = bench.callGerman({"-f", "csv", "--gnss", log});
        if (std::string(c.gnssStart).empty()) {
            EXPECT_EQ(gnss.status, exit_status::kNotStarted);
            EXPECT_EQ(gnss.err, message);
            continue;
        }
        EXPECT_EQ(gnss.status, exit_status::kOk) << gnss.err;
        const std::size_t row = gnss.out.find("\r\n") + 2;
        EXPECT_EQ(gnss.out.substr(row, std::string(c.gnssStart).size()), c.gnssStart);
    }

    // The long drive of a Garmin from 2005 without VTG: a whole route from its RMC sentences.
    const auto drive = bench.callGerman({"--gnss", (corpus / "nmeaparser-garmin-2005-drive-long.nmea").string()});
    EXPECT_EQ(drive.status, exit_status::kOk);
    EXPECT_GT(std::count(drive.out.begin(), drive.out.end(), '\n'), 50);
}

} // namespace
} // namespace kolvanto::cli
