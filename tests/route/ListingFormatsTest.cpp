#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouteTestSupport.h"
#include "core/LocaleChars.h"
#include "core/RunOptions.h"
#include "route/ListingFormats.h"

namespace kolvanto {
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
    TOutputFormat format;
    bool showInfo;
    std::vector<std::string> listing;
    std::string caption;
};

TEST(ListingFormats, WorkedExampleInEveryFormat)
{
    const GoldenCase cases[] = {
        {"MN|4.2 with info",
         TOutputFormat::MN42,
         true,
         {"1T:123519|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|",
          "2-T:124019 D:3687 M3687K:048,9|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"},
         "MN|4.2 Routenpunkte := 2"},
        {"MN|4.2 without info",
         TOutputFormat::MN42,
         false,
         {"-|-|-|-|-|-|-|-|-|-|-|11.51667|48.11730|-|-|", "-|-|-|-|-|-|-|-|-|-|-|11.55833|48.13539|-|-|"},
         "MN|4.2 Routenpunkte := 2"},
        {"AutoRoute with info",
         TOutputFormat::AutoRoute,
         true,
         {"1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667",
          "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833"},
         "AutoRoute Routenpunkte := 2"},
        {"AutoRoute without info",
         TOutputFormat::AutoRoute,
         false,
         {"1 | Start-Time: 12:35:19;Speed: 010,2; H\xF6he :545;48,11730;11,51667",
          "2 | Time: 12:40:19;Speed: 048,9; H\xF6he :552;48,13539;11,55833"},
         "AutoRoute Routenpunkte := 2"},
        {"CSV with info",
         TOutputFormat::CSV,
         true,
         {kCsvHeader,
          "12:35:19;4807,0380;01131,0000;48,11730;11,51667;48\xB0" "07\xB4" "2,28\";011\xB0" "31\xB4"
          "0,00\";010,2;545;054,7;0;1;08;0,9",
          "12:40:19;4808,1234;01133,5000;48,13539;11,55833;48\xB0" "08\xB4" "7,40\";011\xB0" "33\xB4"
          "30,00\";048,9;552;091,3;3687;1;07;1,1"},
         "CSV Datei Routenpunkte := 3"},
        {"CSV without info",
         TOutputFormat::CSV,
         false,
         {kCsvHeader,
          "12:35:19;4807,0380;01131,0000;48,11730;11,51667;48\xB0" "07\xB4" "2,28\";011\xB0" "31\xB4"
          "0,00\";010,2;545;054,7;0;1;08;0,9",
          "12:40:19;4808,1234;01133,5000;48,13539;11,55833;48\xB0" "08\xB4" "7,40\";011\xB0" "33\xB4"
          "30,00\";048,9;552;091,3;3687;1;07;1,1"},
         "CSV Datei Routenpunkte := 3"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        RouteBench bench;
        selectFormat(bench.options, c.format);
        bench.options.ShowInfo = c.showInfo;
        EXPECT_EQ(bench.run(test::logText(kWorkedExample)), RunEnd::Finished);
        EXPECT_EQ(bench.listing, c.listing);
        EXPECT_EQ(bench.caption(), c.caption);
        EXPECT_TRUE(bench.host.questions.empty());
        EXPECT_TRUE(bench.host.abortBoxes.empty());
    }
}

// Display times are shifted by TimeKor; the info field's time stays as logged.
TEST(ListingFormats, TimeCorrectionShiftsDisplayTimesOnly)
{
    RouteBench mn42;
    mn42.options.ShowInfo = true;
    mn42.options.TimeKor = 2;
    mn42.run(test::logText(kWorkedExample));
    ASSERT_EQ(mn42.listing.size(), 2u);
    EXPECT_EQ(mn42.listing[1].substr(0, 12), "2-T:124019 D");

    RouteBench autoRoute;
    selectFormat(autoRoute.options, TOutputFormat::AutoRoute);
    autoRoute.options.TimeKor = 2;
    autoRoute.run(test::logText(kWorkedExample));
    ASSERT_EQ(autoRoute.listing.size(), 2u);
    EXPECT_EQ(autoRoute.listing[0].substr(0, 24), "1 | Start-Time: 14:35:19");
    EXPECT_EQ(autoRoute.listing[1].substr(0, 18), "2 | Time: 14:40:19");
}

// A fix as the reader leaves it after a GGA sentence of quality 0 that followed a valid fix.
TGpsFix fixAfterQualityZero()
{
    TGpsFix fix;
    fix.FixTime = "130000";
    fix.LatNmea = "4807.0380";
    fix.LonNmea = "01131.0000";
    fix.FixQuality = "0";
    fix.SatCount = "03";
    fix.Hdop = "9.9";
    fix.Altitude = "545";
    fix.LatDez = "0";
    fix.LonDez = "0";
    fix.LatGrad = "48\xB0" "07\xB4" "2,28\"";
    fix.LonGrad = "011\xB0" "31\xB4" "0,00\"";
    fix.Course = "054.7";
    fix.SpeedKmh = "010,2";
    return fix;
}

TEST(ListingFormats, FixWithoutQualityOneShowsZeroCoordinates)
{
    const TGpsFix fix = fixAfterQualityZero();
    TRunOptions options;
    setLocaleChars(options, ',', ':');
    EXPECT_EQ(mn42Line(fix, "-"), "-|-|-|-|-|-|-|-|-|-|-|0|0|-|-|");
    EXPECT_EQ(autoRouteLine(fix, options, "4"), "4 | Time: 13:00:00;Speed: 010,2; H\xF6he :545;0;0");
    EXPECT_EQ(csvRow(fix, options, 12),
              "13:00:00;4807,0380;01131,0000;0;0;48\xB0" "07\xB4" "2,28\";011\xB0" "31\xB4"
              "0,00\";010,2;545;054,7;12;0;03;9,9");
}

TEST(ListingFormats, PointDecimalSeparatorLeavesCsvAloneButNotAutoRoute)
{
    TGpsFix fix = fixAfterQualityZero();
    fix.LatDez = "48.11730";
    fix.LonDez = "11.51667";
    fix.SpeedKmh = "010.2";
    TRunOptions options;
    setLocaleChars(options, '.', ':');
    EXPECT_EQ(csvRow(fix, options, 0), "13:00:00;4807.0380;01131.0000;48.11730;11.51667;48\xB0" "07\xB4"
                                       "2,28\";011\xB0" "31\xB4" "0,00\";010.2;545;054.7;0;0;03;9.9");
    EXPECT_EQ(autoRouteLine(fix, options, "2"), "2 | Time: 13:00:00;Speed: 010.2; H\xF6he :545;48,11730;11,51667");
}

TEST(ListingFormats, LongSeparatorStandsBetweenAllFourteenFields)
{
    const TGpsFix fix = fixAfterQualityZero();
    TRunOptions options;
    setLocaleChars(options, ',', ':');
    options.CsvSeparator = "<|>";
    for (const std::string& line : {csvHeader(options), csvRow(fix, options, 0)}) {
        SCOPED_TRACE(line);
        std::size_t count = 0;
        for (std::size_t at = line.find("<|>"); at != std::string::npos; at = line.find("<|>", at + 3))
            ++count;
        EXPECT_EQ(count, 13u);
        EXPECT_NE(line.substr(0, 3), "<|>");
        EXPECT_NE(line.substr(line.size() - 3), "<|>");
    }
    EXPECT_EQ(csvHeader(options).substr(0, 23), "Zeit<|>NB NMEA org<|>\xD6L");
}

TEST(ListingFormats, DistanceRuleInfoWritesAtLeastTwoDigitsOfMetres)
{
    const TGpsFix fix = fixAfterQualityZero();
    EXPECT_EQ(distanceInfo("3", fix, 7, 7), "3-T:130000 D:7 M07K:010,2");
    EXPECT_EQ(distanceInfo("3", fix, 1234, 1234), "3-T:130000 D:1234 M1234K:010,2");
    EXPECT_EQ(distanceInfo("3", fix, 0, 0), "3-T:130000 D:0 M00K:010,2");
}

} // namespace
} // namespace kolvanto
