#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "core/LocaleChars.h"
#include "core/RunOptions.h"
#include "route/ListingFormats.h"

namespace kolvanto::route {
namespace {

using test::RouteBench;

// Two pairs 3687 m apart among other sentences; the second becomes a point by the distance rule.
const std::vector<std::string> kWorkedExample = {
    "$GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*47",
    "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
    "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
    "$GPGGA,124019,4808.1234,N,01133.5000,E,1,07,1.1,552.8,M,46.9,M,,*4E",
    "$GPVTG,091.3,T,088.1,M,026.4,N,048.9,K*41",
};

const std::string kCsvHeader = "Zeit;NB NMEA org;\xD6L NMEA org;NB Dez.Grad;\xD6L Dez.Grad;NB Gr.Min.Sek;"
                               "\xD6L Gr.Min.Sek;Speed;H\xF6he;Kurs;Distanz;Sat Ok;Sat Anzahl;HDOP";

struct GoldenCase {
    const char* name;
    core::OutputFormat format;
    bool showInfo;
    std::vector<std::string> listing;
    std::string caption;
};

TEST(ListingFormats, WorkedExampleInEveryFormat)
{
    const GoldenCase cases[] = {
        {"MN|4.2 with info",
         core::OutputFormat::MN42,
         true,
         {"1T:123519|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
          "2-T:124019 D:3687 M3687K:048,9|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"},
         "MN|4.2 Routenpunkte := 2"},
        {"MN|4.2 without info",
         core::OutputFormat::MN42,
         false,
         {"-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|", "-|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"},
         "MN|4.2 Routenpunkte := 2"},
        {"AutoRoute with info",
         core::OutputFormat::AutoRoute,
         true,
         {"1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667",
          "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833"},
         "AutoRoute Routenpunkte := 2"},
        {"AutoRoute without info",
         core::OutputFormat::AutoRoute,
         false,
         {"1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667",
          "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833"},
         "AutoRoute Routenpunkte := 2"},
        {"CSV with info",
         core::OutputFormat::CSV,
         true,
         {kCsvHeader,
          "12:35:19;4807,0380;01131,0000;48,11730;11,51667;48\xB0"
          "07\xB4"
          "2,28\";011\xB0"
          "31\xB4"
          "0,00\";010,2;545;054,7;0;1;08;0,9",
          "12:40:19;4808,1234;01133,5000;48,13539;11,55833;48\xB0"
          "08\xB4"
          "7,40\";011\xB0"
          "33\xB4"
          "30,00\";048,9;552;091,3;3687;1;07;1,1"},
         "CSV Datei Routenpunkte := 3"},
        {"CSV without info",
         core::OutputFormat::CSV,
         false,
         {kCsvHeader,
          "12:35:19;4807,0380;01131,0000;48,11730;11,51667;48\xB0"
          "07\xB4"
          "2,28\";011\xB0"
          "31\xB4"
          "0,00\";010,2;545;054,7;0;1;08;0,9",
          "12:40:19;4808,1234;01133,5000;48,13539;11,55833;48\xB0"
          "08\xB4"
          "7,40\";011\xB0"
          "33\xB4"
          "30,00\";048,9;552;091,3;3687;1;07;1,1"},
         "CSV Datei Routenpunkte := 3"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench;
        bench.options.format = c.format;
        bench.options.showInfo = c.showInfo;
        EXPECT_EQ(bench.run(test::logText(kWorkedExample)), route::RunEnd::Finished);
        EXPECT_EQ(bench.listing, c.listing);
        EXPECT_EQ(bench.caption(), c.caption);
        EXPECT_TRUE(bench.host.questions.empty());
        EXPECT_TRUE(bench.message.empty());
    }
}

// Display times are shifted by TimeKor; the info field's time stays as logged.
TEST(ListingFormats, TimeCorrectionShiftsDisplayTimesOnly)
{
    RouteBench mn42;
    mn42.options.showInfo = true;
    mn42.options.timeCorrection = 2;
    mn42.run(test::logText(kWorkedExample));
    ASSERT_EQ(mn42.listing.size(), 2u);
    EXPECT_EQ(mn42.listing[1].substr(0, 12), "2-T:124019 D");

    RouteBench autoRoute;
    autoRoute.options.format = core::OutputFormat::AutoRoute;
    autoRoute.options.timeCorrection = 2;
    autoRoute.run(test::logText(kWorkedExample));
    ASSERT_EQ(autoRoute.listing.size(), 2u);
    EXPECT_EQ(autoRoute.listing[0].substr(0, 24), "1 | Start-Time: 14:35:19");
    EXPECT_EQ(autoRoute.listing[1].substr(0, 18), "2 | Time: 14:40:19");
}

// A fix as the reader leaves it after a GGA sentence of quality 0 that followed a valid fix.
core::GpsFix fixAfterQualityZero()
{
    core::GpsFix fix;
    fix.time = "130000";
    fix.latitudeNmea = "4807.0380";
    fix.longitudeNmea = "01131.0000";
    fix.quality = "0";
    fix.satellites = "03";
    fix.hdop = "9.9";
    fix.altitude = "545";
    fix.coordinates.setLatitudeDecimal("0");
    fix.coordinates.setLongitudeDecimal("0");
    fix.coordinates.setLatitudeDms("48\xB0"
                                   "07\xB4"
                                   "2,28\"");
    fix.coordinates.setLongitudeDms("011\xB0"
                                    "31\xB4"
                                    "0,00\"");
    fix.course = "054.7";
    fix.speedKmh = "010,2";
    return fix;
}

TEST(ListingFormats, FixWithoutQualityOneShowsZeroCoordinates)
{
    const core::GpsFix fix = fixAfterQualityZero();
    core::RunOptions options;
    core::setLocaleChars(options, ',', ':');
    EXPECT_EQ(route::mn42Line(fix, "-"), "-|-|-|-|-|-|-|-|-|-|-|0|0|-|-|");
    EXPECT_EQ(route::autoRouteLine(fix, options, "4"), "4 | Time: 13:00:00;Speed: 010,2; H\xF6he :545;0;0");
    EXPECT_EQ(route::csvRow(fix, options, 12), "13:00:00;4807,0380;01131,0000;0;0;48\xB0"
                                               "07\xB4"
                                               "2,28\";011\xB0"
                                               "31\xB4"
                                               "0,00\";010,2;545;054,7;12;0;03;9,9");
}

TEST(ListingFormats, PointDecimalSeparatorLeavesCsvAloneButNotAutoRoute)
{
    core::GpsFix fix = fixAfterQualityZero();
    fix.coordinates.setLatitudeDecimal("48.11730");
    fix.coordinates.setLongitudeDecimal("11.51667");
    fix.speedKmh = "010.2";
    core::RunOptions options;
    core::setLocaleChars(options, '.', ':');
    EXPECT_EQ(route::csvRow(fix, options, 0), "13:00:00;4807.0380;01131.0000;48.11730;11.51667;48\xB0"
                                              "07\xB4"
                                              "2,28\";011\xB0"
                                              "31\xB4"
                                              "0,00\";010.2;545;054.7;0;0;03;9.9");
    EXPECT_EQ(route::autoRouteLine(fix, options, "2"),
              "2 | Time: 13:00:00;Speed: 010.2; H\xF6he :545;48,11730;11,51667");
}

TEST(ListingFormats, LongSeparatorStandsBetweenAllFourteenFields)
{
    const core::GpsFix fix = fixAfterQualityZero();
    core::RunOptions options;
    core::setLocaleChars(options, ',', ':');
    options.csvSeparator = "<|>";
    for (const std::string& line : {route::csvHeader(options), route::csvRow(fix, options, 0)}) {
        SCOPED_TRACE(line);
        std::size_t count = 0;
        for (std::size_t at = line.find("<|>"); at != std::string::npos; at = line.find("<|>", at + 3))
            ++count;
        EXPECT_EQ(count, 13u);
        EXPECT_NE(line.substr(0, 3), "<|>");
        EXPECT_NE(line.substr(line.size() - 3), "<|>");
    }
    EXPECT_EQ(route::csvHeader(options).substr(0, 23), "Zeit<|>NB NMEA org<|>\xD6L");
}

TEST(ListingFormats, DistanceRuleInfoWritesAtLeastTwoDigitsOfMetres)
{
    const core::GpsFix fix = fixAfterQualityZero();
    EXPECT_EQ(route::distanceInfo("3", fix, 7, 7), "3-T:130000 D:7 M07K:010,2");
    EXPECT_EQ(route::distanceInfo("3", fix, 1234, 1234), "3-T:130000 D:1234 M1234K:010,2");
    EXPECT_EQ(route::distanceInfo("3", fix, 0, 0), "3-T:130000 D:0 M00K:010,2");
}

} // namespace
} // namespace kolvanto::route
