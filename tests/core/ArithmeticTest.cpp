#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Arithmetic.h"
#include "core/ConversionError.h"

namespace kolvanto::core {
namespace {

TEST(GreatCircleMetres, KnownDistances)
{
    struct Row {
        long double lat1, lon1, lat2, lon2;
        int metres;
    };
    const Row rows[] = {
        {48.1173L, 11.51667L, 48.1273L, 11.51667L, 1111},
        {48.1173L, 11.51667L, 48.1173L, 11.52667L, 742},
        {53.36134L, 6.50562L, 48.1173L, 11.51667L, 680598},
        {48.1173L, 11.51667L, 48.11731L, 11.51667L, 1},
        {48.1173L, 11.51667L, 48.1173L, 11.51667L, 0},
        {-33.8L, 151.2L, -33.9L, 151.2L, 11112},
        {48.1L, 11.5L, 0.0L, 0.0L, 5458646},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(row.lat1) << "," << static_cast<double>(row.lon1)
                                        << " -> " << static_cast<double>(row.lat2) << ","
                                        << static_cast<double>(row.lon2));
        EXPECT_EQ(core::greatCircleMetres(row.lat1, row.lon1, row.lat2, row.lon2), row.metres);
    }
}

TEST(GreatCircleMetres, MissingFirstPositionGivesZero)
{
    EXPECT_EQ(core::greatCircleMetres(0, 0, 48.1L, 11.5L), 0);
    // A position on the equator or the prime meridian is a position.
    EXPECT_NE(core::greatCircleMetres(0, 11.5L, 48.1L, 11.5L), 0);
    EXPECT_NE(core::greatCircleMetres(-48.1L, 0, 48.1L, 0), 0);
}

TEST(GreatCircleMetres, FailedComputationGivesZero)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(core::greatCircleMetres(nan, 1, 2, 3), 0);
    EXPECT_EQ(core::greatCircleMetres(48, inf, 48, 11), 0);
}

TEST(HeadingChange, DecidesOnTheChangeOfHeading)
{
    struct Row {
        const char* a;
        const char* b;
        int limit;
        bool turned;
        int lastTurn;
    };
    const Row rows[] = {
        {"350.0", "010.0", 75, false, 20},
        {"010.0", "350.0", 75, false, 20},
        {"100.0", "300.0", 75, true, 200},
        {"000.5", "285.0", 75, true, 285},
        {"054.7", "129.9", 75, false, 75},
        {"0.0", "0.0", 75, false, 0},
        {"054.7", "091.3", 75, false, 37},
        {"359.9", "000.1", 0, true, 359},
        {"090.0", "180.0", 90, false, 90},
        {"090.0", "181.0", 90, true, 91},
        // Signs and more than three digits are read as integers, too.
        {"-10.0", "010.0", 75, false, 20},
        {"+5.0", "005.0", 75, false, 0},
        {"1000.0", "010.0", 75, true, 630},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " -> " << row.b << " limit " << row.limit);
        const core::HeadingChange change = core::headingChange(row.a, row.b, row.limit);
        EXPECT_EQ(change.exceedsLimit, row.turned);
        EXPECT_EQ(change.degrees, row.lastTurn);
    }
}

TEST(HeadingChange, CourseWithoutWholeDegreesRaises)
{
    for (const char* course : {"054", "", ".5", "abc.0", "1a.0", "0x1.0", "-.5", "99999999999.0"}) {
        SCOPED_TRACE(course);
        EXPECT_THROW(core::headingChange(course, "010.0", 75), core::ConversionError);
        EXPECT_THROW(core::headingChange("010.0", course, 75), core::ConversionError);
    }
}

TEST(SecondsOfDay, SecondsOfTheDayFromTheFirstSixCharacters)
{
    EXPECT_EQ(core::secondsOfDay("123519"), 45319);
    EXPECT_EQ(core::secondsOfDay("123519.00"), 45319);
    EXPECT_EQ(core::secondsOfDay("126519"), 12 * 3600 + 65 * 60 + 19); // pieces are not range-checked
    EXPECT_EQ(core::secondsBetween("123519", "124019"), 300);
    EXPECT_EQ(core::secondsBetween("124019", "123519"), -300);
    EXPECT_EQ(core::secondsBetween("235950", "000010"), -86380); // not wrapped at midnight
}

TEST(SecondsOfDay, MalformedTimeRaisesTheIntegerError)
{
    struct Row {
        const char* time;
        const char* message;
    };
    for (const Row& row :
         {Row{"", "'' ist kein g\xFCltiger Integerwert"}, Row{"1235", "'' ist kein g\xFCltiger Integerwert"},
          Row{"12a519", "'a5' ist kein g\xFCltiger Integerwert"}}) {
        SCOPED_TRACE(row.time);
        try {
            core::secondsOfDay(row.time);
            ADD_FAILURE() << "no error";
        } catch (const core::ConversionError& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}

TEST(DisplayTime, ShiftsByWholeHoursAroundTheClock)
{
    struct Row {
        const char* time;
        int timeKor;
        const char* shown;
    };
    const Row rows[] = {
        {"123519.00", 0, "12:35:19"}, {"123519", 2, "14:35:19"},   {"233000", 1, "00:30:00"},
        {"001000", -1, "23:10:00"},   {"001000", -49, "23:10:00"}, {"120000", 48, "12:00:00"},
    };
    core::RunOptions options;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        options.timeCorrection = row.timeKor;
        EXPECT_EQ(core::displayTime(row.time, options), row.shown);
    }
}

TEST(DisplayTime, UsesTheLocaleSeparatorAndFormat)
{
    core::RunOptions options;
    options.timeChar = '.';
    EXPECT_EQ(core::displayTime("123519", options), "12.35.19");
    options.timeChar = ':';
    options.longTimeFormat = "h:mm:ss AMPM";
    EXPECT_EQ(core::displayTime("143519", options), "2:35:19 PM");
}

TEST(DisplayTime, InvalidTimeRaisesWithTheBuiltText)
{
    struct Row {
        const char* time;
        const char* message;
    };
    const Row rows[] = {
        {"250000", "'25:00:00' ist keine g\xFCltige Uhrzeit"},
        {"", "'::' ist keine g\xFCltige Uhrzeit"},
        {"1260", "'12:60:' ist keine g\xFCltige Uhrzeit"},
        {"12a519", "'12:a5:19' ist keine g\xFCltige Uhrzeit"},
    };
    core::RunOptions options;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        try {
            core::displayTime(row.time, options);
            ADD_FAILURE() << "no error";
        } catch (const core::ConversionError& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}

} // namespace
} // namespace kolvanto::core

namespace kolvanto::core {
namespace {

// The distance formula written plainly with the library's sine and cosine.
long double plainMetres(long double lat1, long double lon1, long double lat2, long double lon2)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    auto r = [pi](long double v) { return v * pi / 180.0L; };
    const long double x = std::sin(r(lat1)) * std::sin(r(lat2)) +
                          std::cos(r(lat1)) * std::cos(r(lat2)) * std::cos(r(std::fabs(lon1 - lon2)));
    return std::atan2(std::sqrt(1.0L - x * x), x) * 180.0L / pi * 111.12L * 1000.0L;
}

TEST(GreatCircleMetres, AgreesWithThePlainFormulaAcrossLatitudes)
{
    for (int lat = -89; lat <= 89; lat += 2) {
        for (int step = 1; step < 2000; step += 97) {
            const long double lat1 = lat + 0.123456L;
            const long double lon1 = 11.51667L;
            const long double lat2 = lat1 + step * 0.00001L;
            const long double lon2 = lon1 + step * 0.00003L;
            const long double metres = plainMetres(lat1, lon1, lat2, lon2);
            // Away from a half, one unit in the last place cannot change the whole metres.
            if (std::fabs(metres - std::floor(metres) - 0.5L) < 1e-6L)
                continue;
            SCOPED_TRACE(testing::Message() << lat << " " << step);
            EXPECT_EQ(core::greatCircleMetres(lat1, lon1, lat2, lon2), static_cast<int>(std::nearbyint(metres)));
        }
    }
}

// Most distances are rounded from a quicker estimate, all others computed in full: both give
// the whole metres of the formula, just beside a half metre, along meridians and parallels, far
// apart and nearly opposite on the globe.
TEST(GreatCircleMetres, AgreesWithThePlainFormulaBesideHalvesAndFarApart)
{
    const long double metresPerDegree = 111120.0L;
    std::vector<std::array<long double, 4>> pairs;
    for (const long double lat : {-60.25L, 0.5L, 48.1173L, 89.9L}) {
        for (const int whole : {0, 1, 2, 37, 999, 12345}) {
            for (const long double beside : {-0.1L, -0.011L, -0.009L, -0.002L, 0.002L, 0.009L, 0.011L, 0.1L}) {
                const long double along = (whole + 0.5L + beside) / metresPerDegree;
                pairs.push_back({lat, 11.5L, lat + along, 11.5L});
                pairs.push_back({lat, 11.5L, lat, 11.5L + along});
            }
        }
    }
    for (const long double lon : {-169.0L, -168.99L, -170.5L, 30.0L, 100.0L})
        pairs.push_back({48.0L, 11.0L, -48.0L, lon});
    pairs.push_back({89.0L, 0.5L, 89.0L, 179.5L});
    for (const auto& [lat1, lon1, lat2, lon2] : pairs) {
        const long double metres = plainMetres(lat1, lon1, lat2, lon2);
        if (std::fabs(metres - std::floor(metres) - 0.5L) < 1e-6L)
            continue;
        SCOPED_TRACE(testing::Message() << static_cast<double>(lat1) << "," << static_cast<double>(lon1) << " -> "
                                        << static_cast<double>(lat2) << "," << static_cast<double>(lon2));
        EXPECT_EQ(core::greatCircleMetres(lat1, lon1, lat2, lon2), static_cast<int>(std::nearbyint(metres)));
    }
}

// The quick test never calls a pair close that the full distance puts at the limit or beyond,
// along meridians, parallels and diagonals at every latitude, up to the poles and beyond them;
// pairs well within the limit it calls close.
TEST(CertainlyCloserThan, NeverClaimsAPairAtOrBeyondTheLimit)
{
    const long double metresPerDegree = 111120.0L;
    for (const int limit : {3, 10, 200, 1000, 50000}) {
        for (int lat = -95; lat <= 95; lat += 5) {
            for (const long double share : {0.5L, 0.9L, 0.99L, 0.999L, 1.0L, 1.001L, 1.2L, 2.0L}) {
                const long double degrees = share * limit / metresPerDegree;
                const long double lat1 = lat + 0.123L;
                const std::array<std::array<long double, 2>, 4> steps = {
                    {{degrees, 0}, {0, degrees * 1.5L}, {degrees * 0.6L, degrees * 0.8L}, {-degrees, -degrees * 4}}};
                for (const auto& [dlat, dlon] : steps) {
                    SCOPED_TRACE(testing::Message() << limit << " " << lat << " " << static_cast<double>(share) << " "
                                                    << static_cast<double>(dlat) << "," << static_cast<double>(dlon));
                    const bool close = core::certainlyCloserThan(lat1, 11.5L, lat1 + dlat, 11.5L + dlon, limit);
                    const int metres = core::greatCircleMetres(lat1, 11.5L, lat1 + dlat, 11.5L + dlon);
                    if (close) {
                        EXPECT_LT(metres, limit);
                    }
                    if (metres < limit / 2 && limit > 10) {
                        EXPECT_TRUE(close);
                    }
                }
            }
        }
    }
}

TEST(CertainlyCloserThan, LeavesTheMissingFirstPositionAndTinyLimitsToTheFullDistance)
{
    EXPECT_FALSE(core::certainlyCloserThan(0, 0, 0.00001L, 0, 1000));
    EXPECT_FALSE(core::certainlyCloserThan(48.1L, 11.5L, 48.1L, 11.5L, 2));
    EXPECT_TRUE(core::certainlyCloserThan(48.1L, 11.5L, 48.1L, 11.5L, 3));
}

} // namespace
} // namespace kolvanto::core
