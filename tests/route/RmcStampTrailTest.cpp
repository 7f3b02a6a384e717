#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/NmeaReader.h"
#include "route/RmcStampTrail.h"
#include "support/NmeaSentence.h"

namespace kolvanto::route {
namespace {

using kolvanto::test::sentence;

// The log of a drive: per second a GGA, a GSA and an RMC line; every seventh RMC line has a
// wrong checksum, every eleventh no real date, some seconds lack their RMC line, and GNSS lines
// carry their sentence behind a prefix.
std::vector<std::string> driveLog(int seconds, bool gnss)
{
    std::vector<std::string> lines;
    for (int s = 0; s < seconds; ++s) {
        char time[8];
        std::snprintf(time, sizeof time, "%02d%02d%02d", s / 3600 % 24, s / 60 % 60, s % 60);
        lines.push_back(sentence(std::string("GPGGA,") + time + ",4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"));
        lines.push_back(sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
        if (s % 13 == 5)
            continue;
        const std::string date = s % 11 == 3 ? "310299" : (s % 2 == 0 ? "230394" : "240394");
        std::string rmc = sentence(std::string(gnss ? "GNRMC," : "GPRMC,") + time +
                                   ",A,4807.038,N,01131.000,E,022.4,084.4," + date + ",003.1,W");
        if (s % 7 == 2)
            rmc.back() = rmc.back() == '0' ? '1' : '0';
        lines.push_back(gnss ? "NMEA," + rmc + ",1690549432000" : rmc);
    }
    return lines;
}

// At every GGA line the trail gives what reading every line's stamp in order gives, with marks
// far apart (more lines between them than the trail keeps) and close together.
TEST(RmcStampTrail, GivesTheLatestDatedStampBeforeTheMark)
{
    for (const bool gnss : {false, true}) {
        for (const int markEvery : {1, 3, 150}) {
            SCOPED_TRACE(testing::Message() << "gnss " << gnss << ", mark every " << markEvery);
            core::RunOptions options;
            options.gnssReading = gnss;
            RmcStampTrail trail(options);
            std::optional<core::RmcStamp> latest;
            std::optional<core::RmcStamp> atMark;
            int ggaLines = 0;
            for (const std::string& line : driveLog(600, gnss)) {
                trail.note(line);
                if (std::optional<core::RmcStamp> stamp = core::rmcStamp(line, options))
                    latest = stamp;
                if (line.find("GGA") == std::string::npos || ggaLines++ % markEvery != 0)
                    continue;
                trail.mark();
                atMark = latest;
                if (ggaLines % 2 == 1) {
                    SCOPED_TRACE(ggaLines);
                    EXPECT_EQ(trail.stampAtMark(), atMark);
                }
            }
            EXPECT_EQ(trail.stampAtMark(), atMark);
            ASSERT_TRUE(atMark.has_value());
        }
    }
}

TEST(RmcStampTrail, NothingBeforeTheFirstDatedSentence)
{
    core::RunOptions options;
    RmcStampTrail trail(options);
    EXPECT_FALSE(trail.stampAtMark().has_value());
    trail.note(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,320394,003.1,W"));
    trail.mark();
    EXPECT_FALSE(trail.stampAtMark().has_value());
    // A line after the mark does not count for it.
    trail.note(sentence("GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"));
    EXPECT_FALSE(trail.stampAtMark().has_value());
    trail.mark();
    ASSERT_TRUE(trail.stampAtMark().has_value());
    EXPECT_EQ(trail.stampAtMark()->time, "123520");
}

} // namespace
} // namespace kolvanto::route
