#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/ConversionError.h"
#include "core/NmeaReader.h"
#include "core/SentenceFields.h"
#include "support/NmeaSentence.h"

namespace kolvanto::core {
namespace {

// Answers every box with a fixed answer and keeps the texts it was shown.
class ScriptedReporter : public core::ErrorReporter {
public:
    core::BoxAnswer answer = core::BoxAnswer::Ignore;
    std::vector<std::string> shown;

    core::BoxAnswer askAbortOrIgnore(const std::string& text) override
    {
        shown.push_back(text);
        return answer;
    }
};

using kolvanto::test::sentence;

class NmeaReaderTest : public testing::Test {
protected:
    core::GpsFix fix;
    core::RunOptions options;
    ScriptedReporter reporter;
    core::NmeaReader reader{fix, options, reporter};

    NmeaReaderTest() { options.altitudeCorrection = -48; }

    core::ReadResult readGga(std::string_view line, int index) { return reader.readGga(line, index); }
};

TEST(NmeaChecksum, ExclusiveOrOfTheBody)
{
    EXPECT_EQ(core::SentenceFields("").checksum(), 0);
    EXPECT_EQ(core::SentenceFields("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,").checksum(), 0x47);
    EXPECT_EQ(core::SentenceFields("GPVTG,,T,,M,0.0,N,0.0,K").checksum(), 0x4E);
}

TEST_F(NmeaReaderTest, ChecksumAndKindTests)
{
    struct Row {
        const char* line;
        bool gga;
        bool vtg;
    };
    const Row rows[] = {
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", true, false},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47 ", false, false}, // trailing blank
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48", false, false},  // wrong checksum
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, false},     // no checksum
        {"$GPVTG,,T,,M,0.0,N,0.0,K*4E", false, true},
        {"$GPVTG,,T,,M,0.0,N,0.0,K*4e", false, false},                                      // lower-case digits
        {"$GPVTG,,T,,M,0.0,N,0.0,K*4G", false, false},                                      // not a hex digit
        {"GPVTG,,T,,M,0.0,N,0.0,K*4E", false, false},                                       // no '$'
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,*47", false, false}, // truncated
        {"", false, false},
        {"$GP", false, false},
        {"*00", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(reader.readGga(row.line, 0) == core::ReadResult::Taken, row.gga);
        EXPECT_EQ(reader.readVtg(row.line, 0) == core::ReadResult::Taken, row.vtg);
    }
}

TEST_F(NmeaReaderTest, OtherTalkersAndSentencesAreNotRead)
{
    for (const std::string& line : {sentence("GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
                                    sentence("GLGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
                                    sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
                                    sentence("GNVTG,054.7,T,034.4,M,005.5,N,010.2,K"), sentence("gpgga,1")}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(reader.readGga(line, 3), core::ReadResult::Refused);
        EXPECT_EQ(reader.readVtg(line, 3), core::ReadResult::Refused);
    }
    EXPECT_EQ(fix.time, "");
    EXPECT_EQ(fix.course, "");
}

TEST_F(NmeaReaderTest, GgaStoresItsFieldsAndAQualityOneFix)
{
    ASSERT_EQ(readGga("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", 0), core::ReadResult::Taken);
    core::GpsFix expected;
    expected.time = "123519";
    expected.latitudeNmea = expected.validLatitudeNmea = "4807.038";
    expected.longitudeNmea = expected.validLongitudeNmea = "01131.000";
    expected.quality = "1";
    expected.satellites = "08";
    expected.hdop = "0.9";
    expected.altitude = "497";
    // Three fraction digits count as four: 4807.038 is 4807.0380.
    expected.coordinates.setLatitudeDecimal("48.11730");
    expected.coordinates.setLongitudeDecimal("11.51667");
    expected.coordinates.setLatitudeDms("48\xB0"
                                        "07\xB4"
                                        "2,28\"");
    expected.coordinates.setLongitudeDms("011\xB0"
                                         "31\xB4"
                                         "0,00\"");
    expected.latitude = 48.0L + (70380.0L / 10000.0L) / 60.0L;
    expected.longitude = 11.0L + (310000.0L / 10000.0L) / 60.0L;
    EXPECT_EQ(fix, expected);
}

TEST_F(NmeaReaderTest, OtherQualityKeepsTheLastValidFix)
{
    ASSERT_EQ(readGga(sentence("GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"), 0),
              core::ReadResult::Taken);
    const core::GpsFix valid = fix;
    for (const char* quality : {"0", "2", "6", ""}) {
        SCOPED_TRACE(quality);
        ASSERT_EQ(readGga(sentence(std::string("GPGGA,123520,4808.0000,N,01132.0000,E,") + quality +
                                   ",05,1.5,600.0,M,46.9,M,,"),
                          1),
                  core::ReadResult::Taken);
        EXPECT_EQ(fix.time, "123520");
        EXPECT_EQ(fix.latitudeNmea, "4808.0000");
        EXPECT_EQ(fix.quality, quality);
        EXPECT_EQ(fix.satellites, "05");
        EXPECT_EQ(fix.altitude, "552");
        EXPECT_EQ(fix.latitudeDecimal(), "0");
        EXPECT_EQ(fix.longitudeDecimal(), "0");
        EXPECT_EQ(fix.latitude, valid.latitude);
        EXPECT_EQ(fix.longitude, valid.longitude);
        EXPECT_EQ(fix.latitudeDms(), valid.latitudeDms());
        EXPECT_EQ(fix.validLongitudeNmea, valid.validLongitudeNmea);
    }
}

// A latitude above 90 degrees or a longitude above 180 is no position: the fix reads like one
// without a usable quality, in both readings, plain and other coordinate forms alike; exactly 90
// and 180 are on the earth. The next fix on the earth is valid again.
TEST_F(NmeaReaderTest, PositionsTheEarthDoesNotHaveAreNoValidFix)
{
    struct Row {
        const char* latitude;
        const char* longitude;
        bool onEarth;
    };
    const Row rows[] = {
        {"9100.0000", "01131.0000", false}, {"4807.0380", "18100.0000", false}, // the plain form
        {"9000.0001", "01131.0000", false}, {"4807.0380", "18000.0001", false}, //
        {"9000.01", "01131.0000", false},   {"4807.0380", "18000.5", false},    // short fractions
        {"9100.", "01131.0000", false},     {"4807.0380", "18100.", false},
        {"8960.0000", "01131.0000", true}, // 89 degrees and 60 minutes: 90
        {"9000.0000", "18000.0000", true},  {"9000.", "18000.", true},
        {"0000.0000", "17959.9999", true},
    };
    for (const bool gnss : {false, true}) {
        options.gnssReading = gnss;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.latitude) + " " + row.longitude + (gnss ? " gnss" : " classic"));
            fix = core::GpsFix{};
            ASSERT_EQ(readGga(sentence("GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"), 0),
                      core::ReadResult::Taken);
            const core::GpsFix valid = fix;
            for (const bool southWest : {false, true}) {
                const std::string fields =
                    std::string(row.latitude) + (southWest ? ",S," : ",N,") + row.longitude + (southWest ? ",W" : ",E");
                ASSERT_EQ(readGga(sentence("GPGGA,123520," + fields + ",1,05,1.5,600.0,M,46.9,M,,"), 1),
                          core::ReadResult::Taken);
                EXPECT_EQ(fix.time, "123520");
                EXPECT_EQ(fix.latitudeNmea, row.latitude);
                EXPECT_EQ(fix.quality, "1");
                EXPECT_EQ(fix.offEarth, !row.onEarth);
                EXPECT_EQ(core::isValidFix(fix, options), row.onEarth);
                EXPECT_EQ(fix.validLatitudeNmea, row.onEarth ? row.latitude : valid.validLatitudeNmea);
                if (!row.onEarth) {
                    EXPECT_EQ(fix.latitudeDecimal(), "0");
                    EXPECT_EQ(fix.longitudeDecimal(), "0");
                    EXPECT_EQ(fix.latitude, valid.latitude);
                    EXPECT_EQ(fix.longitude, valid.longitude);
                    EXPECT_EQ(fix.latitudeDms(), valid.latitudeDms());
                }
            }
            // A refused line keeps what the last sentence taken said; the next valid one counts.
            EXPECT_EQ(readGga("$GPGGA,garbage*00", 2), core::ReadResult::Refused);
            EXPECT_EQ(core::isValidFix(fix, options), row.onEarth);
            ASSERT_EQ(readGga(sentence("GPGGA,123521,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"), 3),
                      core::ReadResult::Taken);
            EXPECT_TRUE(core::isValidFix(fix, options));
            EXPECT_EQ(fix.latitudeDecimal(), "48.11730");
        }
    }
    // A quality that is not usable stays what it was: the position is not looked at.
    ASSERT_EQ(readGga(sentence("GPGGA,123520,9100.0000,N,18100.0000,E,0,05,1.5,600.0,M,46.9,M,,"), 4),
              core::ReadResult::Taken);
    EXPECT_FALSE(fix.offEarth);
    EXPECT_FALSE(core::isValidFix(fix, options));
}

TEST(InvalidFixReport, SaysWhy)
{
    core::GpsFix fix;
    EXPECT_EQ(core::invalidFixReport(fix, true), "Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ");
    EXPECT_EQ(core::invalidFixReport(fix, false), "Sat - Fehler beim Lesen des GGA Datensatz an Position ");
    fix.offEarth = true;
    EXPECT_EQ(core::invalidFixReport(fix, true), "Breite \xFC"
                                                 "ber 90\xB0 oder L\xE4nge \xFC"
                                                 "ber 180\xB0 im ersten GPGGA Datensatz an Position ");
    EXPECT_EQ(core::invalidFixReport(fix, false), "Breite \xFC"
                                                  "ber 90\xB0 oder L\xE4nge \xFC"
                                                  "ber 180\xB0 im GGA Datensatz an Position ");
}

TEST_F(NmeaReaderTest, FailedCheckChangesOnlyTheDecimalTexts)
{
    ASSERT_EQ(readGga(sentence("GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"), 0),
              core::ReadResult::Taken);
    ASSERT_EQ(reader.readVtg(sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), 1), core::ReadResult::Taken);
    core::GpsFix expected = fix;
    expected.coordinates.setLatitudeDecimal("0");
    expected.coordinates.setLongitudeDecimal("0");
    EXPECT_EQ(readGga("$GPGGA,garbage*00", 2), core::ReadResult::Refused);
    EXPECT_EQ(reader.readVtg("$GPVTG,garbage*00", 3), core::ReadResult::Refused);
    EXPECT_EQ(fix, expected);
}

TEST_F(NmeaReaderTest, FieldsAreSplitAtEveryComma)
{
    // An empty hemisphere field leaves the longitude its first digit.
    ASSERT_EQ(readGga(sentence("GPGGA,123519,4807.0380,,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"), 0),
              core::ReadResult::Taken);
    EXPECT_EQ(fix.longitudeNmea, "01131.0000");
    EXPECT_EQ(fix.longitudeDecimal(), "11.51667");

    // A no-fix sentence with empty fields is read, its altitude left empty.
    ASSERT_EQ(readGga("$GPGGA,123519,,,,,0,00,,,M,,M,,*6B", 1), core::ReadResult::Taken);
    EXPECT_EQ(fix.quality, "0");
    EXPECT_EQ(fix.latitudeNmea, "");
    EXPECT_EQ(fix.satellites, "00");
    EXPECT_EQ(fix.altitude, "");

    ASSERT_EQ(readGga("$GPGGA,235947.000,0000.0000,N,00000.0000,E,0,00,0.0,0.0,M,0.0,M,0.0,0000*4D", 2),
              core::ReadResult::Taken);
    EXPECT_EQ(fix.quality, "0");
    EXPECT_EQ(fix.altitude, "-48");

    // A short sentence reads its missing fields as empty.
    ASSERT_EQ(readGga(sentence("GPGGA,101010"), 3), core::ReadResult::Taken);
    EXPECT_EQ(fix.time, "101010");
    EXPECT_EQ(fix.quality, "");
}

TEST_F(NmeaReaderTest, AltitudeIsTheIntegerPartPlusTheCorrection)
{
    struct Row {
        const char* altitude;
        const char* stored;
    };
    for (const Row& row : {Row{"545.4", "497"}, Row{"545", "497"}, Row{"-12.3", "-60"}, Row{"-0.5", "-48"},
                           Row{"1.2.3", "-47"}, Row{"", ""}, Row{"0", "-48"}, Row{"0545.0", "497"}, Row{"+5", "-43"},
                           Row{"123456789.9", "123456741"}, Row{"1234567890", "1234567842"}}) {
        SCOPED_TRACE(row.altitude);
        ASSERT_EQ(readGga(sentence(std::string("GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,") + row.altitude +
                                   ",M,46.9,M,,"),
                          0),
                  core::ReadResult::Taken);
        EXPECT_EQ(fix.altitude, row.stored);
    }
}

TEST_F(NmeaReaderTest, SouthAndWestAreNegative)
{
    ASSERT_EQ(readGga(sentence("GPGGA,123519,3348.0000,S,15112.0000,W,1,08,0.9,10.0,M,46.9,M,,"), 0),
              core::ReadResult::Taken);
    EXPECT_EQ(fix.latitudeNmea, "3348.0000");
    EXPECT_EQ(fix.validLongitudeNmea, "15112.0000");
    EXPECT_EQ(fix.latitudeDecimal(), "-33.80000");
    EXPECT_EQ(fix.longitudeDecimal(), "-151.20000");
    EXPECT_EQ(fix.latitudeDms(), "-33\xB0"
                                 "48\xB4"
                                 "0,00\"");
    EXPECT_EQ(fix.longitudeDms(), "-151\xB0"
                                  "12\xB4"
                                  "0,00\"");
    EXPECT_LT(fix.latitude, -33.79L);
    EXPECT_LT(fix.longitude, -151.19L);

    // Any other letter, or none, is positive.
    ASSERT_EQ(readGga(sentence("GPGGA,123519,3348.0000,X,15112.0000,,1,08,0.9,10.0,M,46.9,M,,"), 1),
              core::ReadResult::Taken);
    EXPECT_EQ(fix.latitudeDecimal(), "33.80000");
    EXPECT_EQ(fix.longitudeDecimal(), "151.20000");
}

TEST_F(NmeaReaderTest, ShortFractionsInEveryHemisphere)
{
    struct Row {
        const char* latitude;
        const char* ns;
        const char* longitude;
        const char* ew;
        const char* latitudeDecimal;
        const char* longitudeDecimal;
        const char* latitudeDms;
        const char* longitudeDms;
    };
    const Row rows[] = {
        {"4807.038", "N", "01131.5", "E", "48.11730", "11.52500",
         "48\xB0"
         "07\xB4"
         "2,28\"",
         "011\xB0"
         "31\xB4"
         "30,00\""},
        {"4807.038", "S", "01131.5", "W", "-48.11730", "-11.52500",
         "-48\xB0"
         "07\xB4"
         "2,28\"",
         "-011\xB0"
         "31\xB4"
         "30,00\""},
        {"4807.", "S", "01131.", "E", "-48.11667", "11.51667",
         "-48\xB0"
         "07\xB4"
         "0,00\"",
         "011\xB0"
         "31\xB4"
         "0,00\""},
        {"3352.12", "N", "15112.7", "W", "33.86867", "-151.21167",
         "33\xB0"
         "52\xB4"
         "7,20\"",
         "-151\xB0"
         "12\xB4"
         "42,00\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.latitude) + row.ns + " " + row.longitude + row.ew);
        ASSERT_EQ(readGga(sentence(std::string("GPGGA,123519,") + row.latitude + "," + row.ns + "," + row.longitude +
                                   "," + row.ew + ",1,08,0.9,545.4,M,46.9,M,,"),
                          0),
                  core::ReadResult::Taken);
        EXPECT_EQ(fix.latitudeDecimal(), row.latitudeDecimal);
        EXPECT_EQ(fix.longitudeDecimal(), row.longitudeDecimal);
        EXPECT_EQ(fix.latitudeDms(), row.latitudeDms);
        EXPECT_EQ(fix.longitudeDms(), row.longitudeDms);
        EXPECT_NEAR(static_cast<double>(fix.latitude), std::stod(row.latitudeDecimal), 5e-6);
        EXPECT_NEAR(static_cast<double>(fix.longitude), std::stod(row.longitudeDecimal), 5e-6);
    }
}

TEST_F(NmeaReaderTest, MalformedNumbersRaiseAfterTheEarlierFields)
{
    struct Row {
        const char* body;
        const char* message;
    };
    const Row rows[] = {
        {"GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,abc,M,46.9,M,,", "'abc' ist kein g\xFCltiger Integerwert"},
        {"GPGGA,123519,48x7.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,",
         "'x70380' ist kein g\xFCltiger Gleitkommawert"},
        {"GPGGA,123519,,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,", "'' ist kein g\xFCltiger Integerwert"},
        // Only an empty field leaves the altitude empty; a field with nothing before its '.' has
        // no integer part.
        {"GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,.5,M,46.9,M,,", "'' ist kein g\xFCltiger Integerwert"},
        {"GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,12a.5,M,46.9,M,,", "'12a' ist kein g\xFCltiger Integerwert"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        try {
            reader.readGga(sentence(row.body), 0);
            ADD_FAILURE() << "no error";
        } catch (const core::ConversionError& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
        EXPECT_EQ(fix.time, "123519");
    }
}

// The coordinate texts are made only when asked for, but a coordinate that cannot be read fails
// on its own line and leaves the fix as making every text at once left it: the texts of the fix
// before, those of this one up to the piece that failed.
TEST_F(NmeaReaderTest, TextsMadeLaterAreThoseOfTheReadingThatFailed)
{
    struct Row {
        const char* latitude;
        const char* longitude;
    };
    for (const Row& row : {Row{"48x7.0380", "01131.0000"}, Row{"4807.03x0", "01131.0000"},
                           Row{"4807.0380", "011x1.0000"}, Row{"4807.0380", "01131.0x00"}}) {
        SCOPED_TRACE(std::string(row.latitude) + " " + row.longitude);
        core::GpsFix eagerFix;
        core::GpsFix lazyFix;
        ScriptedReporter quiet;
        core::NmeaReader eager(eagerFix, options, quiet);
        core::NmeaReader lazy(lazyFix, options, quiet);
        const std::string first = sentence("GPGGA,123519,3348.0000,S,15112.0000,W,1,08,0.9,10.0,M,46.9,M,,");
        const std::string bad =
            sentence(std::string("GPGGA,123520,") + row.latitude + ",N," + row.longitude + ",E,1,08,0.9,1.0,M,1,M,,");
        eager.readGga(first, 0);
        // Every text read, and so made, before the next reading.
        EXPECT_EQ(eagerFix.latitudeDecimal(), "-33.80000");
        EXPECT_EQ(eagerFix.longitudeDecimal(), "-151.20000");
        EXPECT_EQ(eagerFix.latitudeDms().substr(0, 3), "-33");
        EXPECT_EQ(eagerFix.longitudeDms().substr(0, 4), "-151");
        lazy.readGga(first, 0); // its texts not made before the next reading
        EXPECT_THROW(eager.readGga(bad, 1), core::ConversionError);
        EXPECT_THROW(lazy.readGga(bad, 1), core::ConversionError);
        EXPECT_EQ(lazyFix, eagerFix);
        const bool latitudeFails = std::string_view(row.latitude).find('x') != std::string_view::npos;
        EXPECT_EQ(lazyFix.latitudeDms().substr(0, 3), latitudeFails ? "-33" : "48\xB0");
    }
}

TEST_F(NmeaReaderTest, VtgReadsCourseAndSpeedByField)
{
    struct Row {
        const char* line;
        const char* course;
        const char* speed;
        long double value;
    };
    const Row rows[] = {
        {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", "054.7", "010,2", 10.2L},
        {"$GPVTG,054.7,T,,M,005.5,N,010.2,K*65", "054.7", "010,2", 10.2L},
        {"$GPVTG,,T,,M,0.0,N,0.0,K*4E", "0.00", "0,0", 0.0L},
        {"$GPVTG,054.7,T,,M,5,N,10.2,K*4E", "054.7", "10,2", 10.2L},
        {"$GPVTG,054.7,T,034.4,M,005.5,N,10,K*64", "054.7", "10", 10.0L},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ASSERT_EQ(reader.readVtg(row.line, 0), core::ReadResult::Taken);
        EXPECT_EQ(fix.course, row.course);
        EXPECT_EQ(fix.speedKmh, row.speed);
        EXPECT_EQ(fix.speed, row.value);
    }
    ASSERT_EQ(reader.readVtg(sentence("GPVTG,054.7,T,034.4,M,005.5,N,,K"), 1), core::ReadResult::Taken);
    EXPECT_EQ(fix.speedKmh, "0,00");
}

TEST_F(NmeaReaderTest, VtgSpeedCarriesTheLocaleSeparator)
{
    options.decimalChar = '.';
    ASSERT_EQ(reader.readVtg("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", 0), core::ReadResult::Taken);
    EXPECT_EQ(fix.speedKmh, "010.2");
    EXPECT_EQ(fix.speed, 10.2L);

    options.decimalChar = ',';
    try {
        reader.readVtg(sentence("GPVTG,054.7,T,034.4,M,005.5,N,1x.5,K"), 1);
        ADD_FAILURE() << "no error";
    } catch (const core::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'1x,5' ist kein g\xFCltiger Gleitkommawert");
    }
}

TEST_F(NmeaReaderTest, ReportsOnlyWithShowError)
{
    const std::string rmc = sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    EXPECT_EQ(reader.readVtg(rmc, 17), core::ReadResult::Refused);
    EXPECT_EQ(reader.readGga(rmc, 17), core::ReadResult::Refused);
    EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(NmeaReaderTest, ReportTextsAndAnswers)
{
    options.showErrors = true;
    const std::string rmc = sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    struct Row {
        bool gga;
        std::string line;
        const char* prefix;
    };
    const Row rows[] = {
        {true, rmc, "Keinen GGA Datensatz an Position "},
        {true, "$GPGGA,1*00",
         "Pr\xFC"
         "fsummenfehler im GGA Datensatz an Position "},
        {false, rmc, "Keinen g\xFCltigen VTG Datensatz an Position "},
        {false, "",
         "Pr\xFC"
         "fsummenfehler im VTG Datensatz an Position "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prefix);
        for (core::BoxAnswer answer : {core::BoxAnswer::Abort, core::BoxAnswer::Ignore}) {
            reporter.answer = answer;
            reporter.shown.clear();
            const core::ReadResult read = row.gga ? reader.readGga(row.line, 17) : reader.readVtg(row.line, 17);
            ASSERT_EQ(reporter.shown.size(), 1u);
            EXPECT_EQ(reporter.shown[0], std::string(row.prefix) + "17 erkannt\r" + row.line);
            EXPECT_EQ(read, answer == core::BoxAnswer::Abort ? core::ReadResult::Aborted : core::ReadResult::Refused);
        }
    }
}

TEST(FramedSentence, FromTheFirstDollarToTwoCharactersAfterTheStar)
{
    struct Row {
        const char* line;
        const char* sentence;
    };
    const Row rows[] = {
        {"NMEA,$GPGGA,1,2*5C,1690549432000", "$GPGGA,1,2*5C"}, // phone logger
        {"$GPGGA,1,2*5C junk", "$GPGGA,1,2*5C"},               // junk after the checksum
        {"$GPGGA,1,2*5C\r", "$GPGGA,1,2*5C"},                  // a CR left over
        {"$GPGGA,1*11$GPVTG,2*22", "$GPGGA,1*11"},             // two sentences: the first
        {"xx$GPGGA,1*1", "$GPGGA,1*1"},                        // one character after '*'
        {"$GPGGA,1*", "$GPGGA,1*"},                            // '*' at the end
        {"$GPGGA,1,2", "$GPGGA,1,2"},                          // no '*'
        {"GPGGA,1*5C", "GPGGA,1*5C"},                          // no '$': the whole line
        {"a*b$GPGGA,1*5Cz", "$GPGGA,1*5C"},                    // a '*' before the '$' does not count
        {"$$GPGGA*00", "$$GPGGA*00"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(core::framedSentence(row.line), row.sentence);
    }
}

// The fields go into texts that keep their last length: every length from none to beyond the
// short-text buffer, growing, shrinking and kept with other characters, replaces the text before
// it exactly.
TEST_F(NmeaReaderTest, FieldsOfEveryLengthReplaceTheTextsBefore)
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 20; ++n)
        lengths.insert(lengths.end(), {n, n});
    for (std::size_t n = 20; n-- > 0;)
        lengths.insert(lengths.end(), {n, n});
    for (std::size_t step = 0; step < lengths.size(); ++step) {
        const std::size_t n = lengths[step];
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text.push_back(static_cast<char>('0' + (i + step) % 10));
        SCOPED_TRACE(text);
        // Quality 0: the fields are stored, the position is not read.
        const std::string line =
            sentence("GPGGA," + text + "," + text + ",N," + text + "_,E,0," + text + "," + text + ",545.4,M,46.9,M,,");
        ASSERT_EQ(reader.readGga(line, 0), core::ReadResult::Taken);
        EXPECT_EQ(fix.time, text);
        EXPECT_EQ(fix.latitudeNmea, text);
        EXPECT_EQ(fix.longitudeNmea, text + "_");
        EXPECT_EQ(fix.satellites, text);
        EXPECT_EQ(fix.hdop, text);
        const std::string vtg = sentence("GPVTG," + text + ",T,034.4,M,005.5,N,1" + text + ",K");
        ASSERT_EQ(reader.readVtg(vtg, 1), core::ReadResult::Taken);
        EXPECT_EQ(fix.course, n == 0 ? std::string("0.00") : text);
    }
}

// The reader with the GNSS reading on.
class GnssReaderTest : public NmeaReaderTest {
protected:
    GnssReaderTest() { options.gnssReading = true; }
};

TEST_F(GnssReaderTest, ReadsTheSentenceFramedInTheLine)
{
    const std::string gga = sentence("GNGGA,101112,4807.038,N,01131.5,E,4,12,0.6,545.4,M,46.9,M,,");
    const std::string vtg = sentence("GNVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    struct Row {
        std::string line;
        bool taken;
    };
    const Row rows[] = {
        {"NMEA," + gga + ",1690549432000", true}, {gga + " junk", true}, {gga + vtg, true}, {"garbage " + gga, true},
        {gga.substr(0, gga.size() - 1), false}, // one checksum character
        {gga.substr(0, gga.size() - 3), false}, // no checksum
        {"NMEA," + gga.substr(1), false},       // no '$'
        {"NMEA,$GPGSA,A,3*00," + gga, false},   // the first sentence is another one
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        fix = core::GpsFix{};
        EXPECT_EQ(reader.readGga(row.line, 0) == core::ReadResult::Taken, row.taken);
        EXPECT_EQ(fix.latitudeDecimal(), row.taken ? "48.11730" : "0");
    }
    ASSERT_EQ(reader.readVtg("NMEA," + vtg + ",1690549432000", 1), core::ReadResult::Taken);
    EXPECT_EQ(fix.course, "054.7");
    EXPECT_EQ(fix.speedKmh, "010,2");
}

// Cut a phone logger's line after every character: the sentence reads exactly once its
// checksum is complete, whatever follows it.
TEST_F(GnssReaderTest, TheFrameEndsTwoCharactersAfterTheStar)
{
    const std::string gga = sentence("GNGGA,101112,4807.038,N,01131.5,E,1,12,0.6,545.4,M,46.9,M,,");
    const std::string line = "NMEA," + gga + ",1690549432000*7";
    for (std::size_t length = 0; length <= line.size(); ++length) {
        SCOPED_TRACE(length);
        const bool complete = length >= 5 + gga.size();
        EXPECT_EQ(reader.readGga(line.substr(0, length), 0) == core::ReadResult::Taken, complete);
    }
}

TEST_F(GnssReaderTest, AnyTalkerNamesTheSentence)
{
    for (const char* talker : {"GP", "GN", "GL", "GA", "GB", "BD", "QZ", "IN"}) {
        SCOPED_TRACE(talker);
        EXPECT_EQ(
            reader.readGga(sentence(std::string(talker) + "GGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,5,M,,M,,"), 0),
            core::ReadResult::Taken);
        EXPECT_EQ(reader.readVtg(sentence(std::string(talker) + "VTG,054.7,T,,M,5,N,10.2,K"), 0),
                  core::ReadResult::Taken);
    }
    for (const std::string& line :
         {sentence("GPGSA,A,3,04,05"), sentence("GNGG,1"), sentence("GGA,1,2,3,4,5"), sentence("GNGGAX,1"),
          sentence("GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,,,")}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(reader.readVtg(line, 0), core::ReadResult::Refused);
    }
    // Only characters 4 to 6 matter, as "$GPGGA" is a prefix in the classic reading.
    EXPECT_EQ(reader.readGga(sentence("GNGGAX,1"), 0), core::ReadResult::Taken);
}

TEST(FixQuality, OneInTheClassicReadingOneToFiveInTheGnssReading)
{
    core::RunOptions classic;
    core::RunOptions gnss;
    gnss.gnssReading = true;
    struct Row {
        const char* quality;
        bool classicValid;
        bool gnssValid;
    };
    const Row rows[] = {
        {"1", true, true},    {"2", false, true},   {"3", false, true},   {"4", false, true},  {"5", false, true},
        {"0", false, false},  {"6", false, false},  {"7", false, false},  {"8", false, false}, {"", false, false},
        {"01", false, false}, {"1 ", false, false}, {"12", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quality);
        EXPECT_EQ(core::isFixQuality(row.quality, classic), row.classicValid);
        EXPECT_EQ(core::isFixQuality(row.quality, gnss), row.gnssValid);
    }
}

TEST_F(GnssReaderTest, QualitiesOneToFiveGiveThePosition)
{
    for (const char* quality : {"1", "2", "3", "4", "5", "0", "6", ""}) {
        SCOPED_TRACE(quality);
        fix = core::GpsFix{};
        ASSERT_EQ(reader.readGga(sentence(std::string("GNGGA,123520,4808.0000,N,01132.0000,E,") + quality +
                                          ",05,1.5,600.0,M,46.9,M,,"),
                                 0),
                  core::ReadResult::Taken);
        const bool valid = std::string(quality) >= "1" && std::string(quality) <= "5";
        EXPECT_EQ(fix.latitudeDecimal(), valid ? "48.13333" : "0");
        EXPECT_EQ(fix.validLatitudeNmea, valid ? "4808.0000" : "");
    }
}

TEST_F(GnssReaderTest, RmcInPlaceOfVtgGivesCourseAndSpeed)
{
    reader.setRmcInPlaceOfVtg(true);
    struct Row {
        const char* body;
        const char* course;
        const char* speed;
        long double value;
    };
    const Row rows[] = {
        {"GNRMC,123519,A,4807.038,N,01131.000,E,12.5,084.4,230394,003.1,W", "084.4", "23,2", 23.2L},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,0.27,359.9,230394,,", "359.9", "0,5", 0.5L},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,0.000,,230394,,", "0.00", "0,0", 0.0L},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,,12.0,230394,,", "12.0", "0,00", 0.0L},
        {"GPRMC,123519,V,,,,,,,,,", "0.00", "0,00", 0.0L},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        ASSERT_EQ(reader.readVtg(sentence(row.body), 0), core::ReadResult::Taken);
        EXPECT_EQ(fix.course, row.course);
        EXPECT_EQ(fix.speedKmh, row.speed);
        EXPECT_EQ(fix.speed, row.value);
    }
    // A VTG sentence is now the wrong kind.
    EXPECT_EQ(reader.readVtg(sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), 1), core::ReadResult::Refused);

    options.decimalChar = '.';
    ASSERT_EQ(reader.readVtg(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,12.5,084.4,230394,,"), 2),
              core::ReadResult::Taken);
    EXPECT_EQ(fix.speedKmh, "23.2");
}

TEST_F(GnssReaderTest, RmcKnotsThatAreNoNumberRaiseAfterTheCourse)
{
    reader.setRmcInPlaceOfVtg(true);
    try {
        reader.readVtg(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,1x.5,084.4,230394,,"), 0);
        ADD_FAILURE() << "no error";
    } catch (const core::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'1x.5' ist kein g\xFCltiger Gleitkommawert");
    }
    EXPECT_EQ(fix.course, "084.4");
}

TEST_F(GnssReaderTest, RmcReportsKeepTheirVtgTexts)
{
    reader.setRmcInPlaceOfVtg(true);
    options.showErrors = true;
    const std::string vtg = sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    const std::string line = "NMEA,$GPRMC,1*00,99";
    EXPECT_EQ(reader.readVtg(vtg, 4), core::ReadResult::Refused);
    EXPECT_EQ(reader.readVtg(line, 5), core::ReadResult::Refused);
    ASSERT_EQ(reporter.shown.size(), 2u);
    EXPECT_EQ(reporter.shown[0], "Keinen g\xFCltigen VTG Datensatz an Position 4 erkannt\r" + vtg);
    // The report shows the whole line, not only the framed sentence.
    EXPECT_EQ(reporter.shown[1], "Pr\xFC"
                                 "fsummenfehler im VTG Datensatz an Position 5 erkannt\r" +
                                     line);
}

TEST(IsCorrectVtg, AnyTalkerFramedWithACorrectChecksum)
{
    const std::string gga = sentence("GNGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,5,M,,M,,");
    const std::string rmc = sentence("GNRMC,123519,A,4807.038,N,01131.000,E,1.0,084.4,230394,,");
    const std::string vtg = sentence("GNVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    std::string badVtg = vtg;
    badVtg.back() = badVtg.back() == '0' ? '1' : '0';
    struct Row {
        const char* what;
        std::string line;
        bool correct;
    };
    const Row rows[] = {
        {"a GGA", gga, false},
        {"an RMC", rmc, false},
        {"a VTG with a wrong checksum", badVtg, false},
        {"a VTG without checksum", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", false},
        {"a VTG", vtg, true},
        {"a VTG inside a phone logger's line", "NMEA," + vtg + ",1690549432000", true},
        {"a VTG behind another sentence on the line", gga + vtg, false},
        {"an empty line", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(core::isCorrectVtg(row.line), row.correct);
    }
}

TEST(NamesGgaOrVtg, LooksAtTheFirstSixCharacters)
{
    EXPECT_TRUE(core::namesGgaOrVtg("$GPGGA,anything"));
    EXPECT_TRUE(core::namesGgaOrVtg("$GPVTG"));
    EXPECT_FALSE(core::namesGgaOrVtg("$GPGG"));
    EXPECT_FALSE(core::namesGgaOrVtg("$GNGGA,1"));
    EXPECT_FALSE(core::namesGgaOrVtg(""));
}

// The split made where the log is read ahead is made only for a line read from end to end as a
// GGA or VTG sentence, and a reader given it reads the line exactly as one that splits the line
// itself: the same answer, the same report, the same fix, in both readings.
TEST(PackedSentenceFields, ReadAsTheLineItself)
{
    const std::string gga = sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const std::string vtg = sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    std::string badChecksum = gga;
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    struct Row {
        std::string line;
        bool packed;
    };
    const Row rows[] = {
        {gga, true},
        {vtg, true},
        {badChecksum, true},
        {sentence("GNGGA,101112,4807.038,N,01131.5,E,4,12,0.6,545.4,M,46.9,M,,"), true},
        {sentence("GNGGA,101112,4807.038,N,01131.5,E,4,12*0.6,545.4,M,46.9,M,,"), true}, // framed at its first '*'
        {vtg + "*00", true},                                                             // its body holds a star
        {"NMEA," + gga + ",1690549432000", false},
        {sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), false},
        {sentence("GPGGA,123519," + std::string(250, '1') + ",N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), false},
        {"$GPGGA*00", true},
    };
    for (const bool gnss : {false, true}) {
        core::RunOptions options;
        options.gnssReading = gnss;
        options.showErrors = true;
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.line << (gnss ? " GNSS" : ""));
            const core::PackedFields packed = core::packedSentenceFields(row.line);
            EXPECT_EQ(!packed.empty(), row.packed);
            core::GpsFix plainFix;
            core::GpsFix packedFix;
            ScriptedReporter plainReports;
            ScriptedReporter packedReports;
            core::NmeaReader plain(plainFix, options, plainReports);
            core::NmeaReader withPacked(packedFix, options, packedReports);
            // What a reading gave: its answer or its error.
            const auto outcome = [](const auto& read) {
                try {
                    return std::to_string(static_cast<int>(read()));
                } catch (const core::ConversionError& error) {
                    return std::string(error.what());
                }
            };
            const core::LogLine split(row.line, &packed);
            EXPECT_EQ(outcome([&] { return withPacked.readGga(split, 3); }),
                      outcome([&] { return plain.readGga(row.line, 3); }));
            EXPECT_EQ(outcome([&] { return withPacked.readVtg(split, 4); }),
                      outcome([&] { return plain.readVtg(row.line, 4); }));
            EXPECT_EQ(packedFix, plainFix);
            EXPECT_EQ(packedReports.shown, plainReports.shown);
        }
    }
}

// A line the GNSS shortcut passes over must be one the reader of that kind refuses, whatever
// its frame.
TEST(NamesGnssSentence, PassesOverOnlyWhatTheReaderRefuses)
{
    struct Row {
        std::string line;
        const char* kind; // the kind it names, if any
    };
    const Row rows[] = {
        {sentence("GNGGA,1"), "GGA"},
        {"NMEA," + sentence("GLVTG,1") + ",169", "VTG"},
        {"junk" + sentence("GARMC,1"), "RMC"},
        {sentence("GNGSA,1"), ""},
        {"GNGGA,1*00", ""},
        {"$GNGG", ""},
        {"$GP*00$GPGGA,1", ""}, // the first '$' frames "$GP*00"
        {"", ""},
    };
    core::GpsFix fix;
    core::RunOptions options;
    options.gnssReading = true;
    ScriptedReporter reporter;
    core::NmeaReader reader(fix, options, reporter);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        for (const char* kind : {"GGA", "VTG", "RMC"}) {
            const bool names = core::namesGnssSentence(row.line, kind);
            EXPECT_EQ(names, std::string(kind) == row.kind) << kind;
            if (names)
                continue;
            reader.setRmcInPlaceOfVtg(std::string(kind) == "RMC");
            const core::ReadResult read =
                std::string(kind) == "GGA" ? reader.readGga(row.line, 0) : reader.readVtg(row.line, 0);
            EXPECT_EQ(read, core::ReadResult::Refused) << kind;
        }
    }
}

} // namespace
} // namespace kolvanto::core
