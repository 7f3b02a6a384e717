// The route fitting's converter options: the same as the settings they stand for, the device
// list, the files of a route in parts and the notes on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

using test::CliBench;
using test::readBytes;

const std::string kDrive = std::string(KOLVANTO_CORPUS_DIR) + "/nmeaparser-garmin-2005-drive-long.nmea";

TEST(FittingCli, OptionsAreTheirSettings)
{
    CliBench bench;
    struct Case {
        std::vector<std::string> option;
        std::vector<std::string> settings;
    };
    const std::vector<Case> cases{
        {{"--max-points", "17"}, {"Setup.MaxPtsC=1", "Setup.MaxPts=17"}},
        {{"--device", "google-maps"}, {"Setup.MaxPtsC=1", "Setup.MaxPts=10"}},
        {{"--max-deviation", "20"}, {"Setup.ShapeC=1", "Setup.Shape=20"}},
        {{"--split-points", "9"}, {"Setup.SplitPtsC=1", "Setup.SplitPts=9"}},
        {{"--split-day"}, {"Setup.SplitDay=1"}},
        {{"--split-gap", "1"}, {"Setup.SplitGapC=1", "Setup.SplitGap=1"}},
        {{"--max-jump", "150"}, {"Setup.JumpC=1", "Setup.Jump=150"}},
        {{"--max-hdop", "1"}, {"Setup.HdopC=1", "Setup.Hdop=1"}},
        {{"--min-satellites", "9"}, {"Setup.SatC=1", "Setup.Sat=9"}},
    };
    const std::string plain = bench.callGerman({"--gnss", "-f", "csv", kDrive}).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.front());
        std::vector<std::string> byOption{"--gnss", "-f", "csv"};
        byOption.insert(byOption.end(), c.option.begin(), c.option.end());
        byOption.push_back(kDrive);
        std::vector<std::string> bySettings{"--gnss", "-f", "csv"};
        for (const std::string& setting : c.settings)
            bySettings.insert(bySettings.end(), {"--set", setting});
        bySettings.push_back(kDrive);
        const auto option = bench.callGerman(byOption);
        const auto setting = bench.callGerman(bySettings);
        EXPECT_EQ(option.status, exit_status::kOk);
        EXPECT_EQ(option.out, setting.out);
        EXPECT_EQ(option.err, setting.err);
        if (c.option.front() != "--max-jump") { // the drive makes no jump
            EXPECT_NE(option.out, plain);
        }
    }
}

TEST(FittingCli, DevicesAndWrongValues)
{
    CliBench bench;
    const auto list = bench.call({"--device", "list"});
    EXPECT_EQ(list.status, exit_status::kOk);
    EXPECT_NE(list.out.find("tomtom       255"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("google-maps  10"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("navigon      ohne Grenze"), std::string::npos) << list.out;

    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--device", "walkman", kDrive}, {"--max-points", "viele", kDrive}, {"--max-deviation", "-3", kDrive}}) {
        const auto result = bench.call(wrong);
        EXPECT_EQ(result.status, exit_status::kUsage) << wrong[0];
        EXPECT_NE(result.err.find(wrong[0] == "--device" ? "unbekanntes Ger\u00E4t 'walkman'" : wrong[0]),
                  std::string::npos)
            << result.err;
    }
    // A device without a limit switches the budget off.
    EXPECT_EQ(bench.callGerman({"--gnss", "--device", "navigon", kDrive}).out,
              bench.callGerman({"--gnss", kDrive}).out);
}

// A line format writes a file per part, named after the target with the part's number; standard
// output takes the parts after their marker lines; a document holds the parts in one file.
TEST(FittingCli, PartsIntoFilesOfTheirOwn)
{
    CliBench bench;
    const auto toStdout = bench.callGerman({"--gnss", "-f", "csv", "--split-points", "30", kDrive});
    ASSERT_EQ(toStdout.status, exit_status::kOk);
    EXPECT_NE(toStdout.err.find("Hinweis: die Route besteht aus 3 Teilen"), std::string::npos) << toStdout.err;

    const auto target = bench.folder / "tour.csv";
    const auto written =
        bench.callGerman({"--gnss", "-f", "csv", "--split-points", "30", "-o", target.string(), kDrive});
    ASSERT_EQ(written.status, exit_status::kOk);
    EXPECT_FALSE(std::filesystem::exists(target));
    std::string joined;
    for (int part = 1; part <= 3; ++part) {
        const std::string bytes = readBytes(bench.folder / ("tour-" + std::to_string(part) + ".csv"));
        EXPECT_TRUE(bytes.starts_with("Zeit;")) << part;
        joined += "### Teil " + std::to_string(part) + " von 3 ###\r\n" + bytes;
    }
    EXPECT_EQ(joined, toStdout.out);

    const auto folder = bench.folder / "routen";
    std::filesystem::create_directory(folder);
    const auto intoFolder =
        bench.callGerman({"--gnss", "-f", "gpx", "--split-points", "30", "-d", folder.string(), kDrive});
    ASSERT_EQ(intoFolder.status, exit_status::kOk);
    EXPECT_EQ(test::fileNames(folder), std::vector<std::string>{"nmeaparser-garmin-2005-drive-long.gpx"});
    const std::string gpx = readBytes(folder / "nmeaparser-garmin-2005-drive-long.gpx");
    std::size_t routes = 0;
    for (std::size_t at = gpx.find("<rte>"); at != std::string::npos; at = gpx.find("<rte>", at + 1))
        ++routes;
    EXPECT_EQ(routes, 3u);
}

// Left-out fixes and the budget are noted on standard error; the exit status stays 0.
TEST(FittingCli, NotesOnStandardError)
{
    CliBench bench;
    const auto weak = bench.callGerman({"--gnss", "--max-hdop", "2", "--min-satellites", "6", kDrive});
    EXPECT_EQ(weak.status, exit_status::kOk);
    EXPECT_NE(weak.err.find("Hinweis: 721 Positionen \u00FCbergangen"), std::string::npos) << weak.err;
    // A budget of 0 takes the format's device limit: TomTom's 255 for an itinerary, else 250.
    for (const auto& [format, limit] :
         std::vector<std::pair<std::string, std::string>>{{"itn", "255"}, {"csv", "250"}}) {
        const auto formatLimit = bench.callGerman({"--gnss", "-f", format, "--max-points", "0", kDrive});
        EXPECT_EQ(formatLimit.status, exit_status::kOk);
        EXPECT_NE(formatLimit.err.find("Routenpunkte (Grenze " + limit + ")"), std::string::npos) << formatLimit.err;
    }
    const auto budget = bench.callGerman({"--gnss", "--max-points", "20", kDrive});
    EXPECT_EQ(budget.status, exit_status::kOk);
    EXPECT_NE(budget.err.find("Hinweis: 20 Routenpunkte (Grenze 20), gr\u00F6\u00DFte Abweichung vom Weg "),
              std::string::npos)
        << budget.err;
}

} // namespace
} // namespace kolvanto::cli
