#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "support/FitReader.h"
#include "support/GpxCheck.h"

namespace kolvanto::test {
namespace {

struct Position {
    double latitude = 0;
    double longitude = 0;
};

std::vector<std::string> splitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        parts.push_back(part);
    }
    return parts;
}

double number(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    return std::stod(text);
}

// The positions of the converter's CSV table (German separators): decimal degrees in columns 4
// and 5, after the header line.
std::vector<Position> csvPositions(const std::string& table)
{
    std::vector<Position> positions;
    const std::vector<std::string> lines = splitText(table, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = splitText(lines[i], ';');
        if (cells.size() >= 5)
            positions.push_back({number(cells[3]), number(cells[4])});
    }
    return positions;
}

// The track points GPSBabel reads from a FIT file (it reads the records as a track, the lap as a
// waypoint, and passes over the course points); nothing when it refuses the file.
std::optional<std::vector<Position>> gpsbabelTrack(const std::filesystem::path& fit)
{
    const std::filesystem::path out = fit.string() + ".csv";
    if (std::system(
            ("gpsbabel -t -i garmin_fit -f '" + fit.string() + "' -o unicsv -F '" + out.string() + "' 2>/dev/null")
                .c_str()) != 0)
        return std::nullopt;
    std::vector<Position> positions;
    const std::vector<std::string> lines = splitText(readBytes(out), '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = splitText(lines[i], ',');
        if (cells.size() >= 3)
            positions.push_back({std::stod(cells[1]), std::stod(cells[2])});
    }
    return positions;
}

bool samePlace(const Position& a, const Position& b)
{
    return std::fabs(a.latitude - b.latitude) <= 1e-5 && std::fabs(a.longitude - b.longitude) <= 1e-5;
}

// Real logs, in both readings, with the rules and in the all-fixes mode: GPSBabel reads the FIT
// file back with one track point for each valid fix, which are the rows of the CSV table of the
// all-fixes mode, at the same places within 1e-5 degrees. With the rules the file's course points
// are route points of the CSV table of the same settings, in their order, from its first row to
// its last.
TEST(FitReadBack, GpsbabelReadsTheTrackOfRealLogs)
{
    if (!hasProgram("gpsbabel"))
        GTEST_SKIP() << "gpsbabel not installed on this machine";
    const std::string corpus = KOLVANTO_CORPUS_DIR;
    const std::vector<std::string> logs{"nmeajl-amod3080-q1q2q6-vtg.nmea", "gpsd-haicom305n-sirf2-south.nmea",
                                        "gpsd-telit-he910-q0q1-vtg.nmea", "nmeaparser-garmin-2005-drive-long.nmea"};
    // The direction rule made keen, so that the drives give turns.
    const std::vector<std::string> turns{"--set", "Setup.RwC=1", "--set", "Setup.RwG=30", "--set", "Setup.RwK=5"};
    CliBench bench;
    int checkedFiles = 0;
    std::size_t checkedTurnPoints = 0;
    for (const std::string& log : logs) {
        for (const bool gnss : {false, true}) {
            std::vector<std::string> reading;
            if (gnss)
                reading.push_back("--gnss");
            std::vector<std::string> allFixesCsv{"-f", "csv", "--set", "Setup.AGC=1"};
            allFixesCsv.insert(allFixesCsv.end(), reading.begin(), reading.end());
            allFixesCsv.push_back(corpus + "/" + log);
            const CliResult table = bench.callGerman(allFixesCsv);
            ASSERT_EQ(table.status, exit_status::kOk) << table.err;
            const std::vector<Position> fixes = csvPositions(table.out);
            if (fixes.empty())
                continue; // no valid fix in this reading: nothing to read back

            for (const bool allFixes : {false, true}) {
                SCOPED_TRACE(log + (gnss ? " GNSS" : " classic") + (allFixes ? " all fixes" : " rules"));
                std::vector<std::string> settings = reading;
                if (allFixes) {
                    settings.insert(settings.end(), {"--set", "Setup.AGC=1"});
                } else {
                    settings.insert(settings.end(), turns.begin(), turns.end());
                }
                const std::filesystem::path fit = bench.folder / (log + std::to_string(checkedFiles) + ".fit");
                std::vector<std::string> args{"-f", "fit", "-o", fit.string()};
                args.insert(args.end(), settings.begin(), settings.end());
                args.push_back(corpus + "/" + log);
                const CliResult written = bench.callGerman(args);
                ASSERT_EQ(written.status, exit_status::kOk) << written.err;
                ASSERT_TRUE(written.out.empty());

                const std::optional<std::vector<Position>> track = gpsbabelTrack(fit);
                ASSERT_TRUE(track) << "gpsbabel refused " << fit;
                ASSERT_EQ(track->size(), fixes.size());
                for (std::size_t i = 0; i < fixes.size(); ++i) {
                    ASSERT_TRUE(samePlace((*track)[i], fixes[i]))
                        << i << ": " << (*track)[i].latitude << " " << (*track)[i].longitude << " against "
                        << fixes[i].latitude << " " << fixes[i].longitude;
                }
                ++checkedFiles;

                const FitFile file = readFit(readBytes(fit));
                ASSERT_EQ(file.error, "");
                EXPECT_TRUE(file.fileCrcRight);
                std::vector<std::string> routeCsv{"-f", "csv"};
                routeCsv.insert(routeCsv.end(), settings.begin(), settings.end());
                routeCsv.push_back(corpus + "/" + log);
                const std::vector<Position> route = csvPositions(bench.callGerman(routeCsv).out);
                const std::vector<const FitMessage*> cues = file.all(fitmsg::kCoursePoint);
                ASSERT_GE(cues.size(), 1u);
                std::size_t row = 0;
                for (const FitMessage* cue : cues) {
                    const Position at{fitDegrees(cue->s(2)), fitDegrees(cue->s(3))};
                    while (row < route.size() && !samePlace(route[row], at))
                        ++row;
                    ASSERT_LT(row, route.size()) << "course point " << cue->field(6).text() << " is no route point";
                }
                EXPECT_TRUE(samePlace(route.front(), {fitDegrees(cues.front()->s(2)), fitDegrees(cues.front()->s(3))}));
                if (route.size() > 1) {
                    EXPECT_TRUE(
                        samePlace(route.back(), {fitDegrees(cues.back()->s(2)), fitDegrees(cues.back()->s(3))}));
                }
                if (!allFixes)
                    checkedTurnPoints += cues.size() - (route.size() > 1 ? 2 : 1);
            }
        }
    }
    EXPECT_GE(checkedFiles, 12);
    EXPECT_GT(checkedTurnPoints, 0u); // some of the cues were turns or stops
}

} // namespace
} // namespace kolvanto::test
