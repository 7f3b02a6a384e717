#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/NmeaReader.h"
#include "core/SentenceFields.h"

namespace kolvanto::core {
namespace {

std::vector<std::string_view> fieldsOf(const SentenceFields& fields)
{
    std::vector<std::string_view> all;
    for (std::size_t i = 0; i < fields.size(); ++i)
        all.push_back(fields[i]);
    return all;
}

// The sixteen-byte steps and the byte steps after them split alike: commas at the end of a step,
// at its start and in the tail, empty fields, and a body of exactly sixteen bytes.
TEST(SentenceFields, SplitAtEveryComma)
{
    struct Row {
        std::string body;
        std::vector<std::string_view> expected;
    };
    const std::vector<Row> rows = {
        {"", {""}},
        {",", {"", ""}},
        {"GPVTG", {"GPVTG"}},
        {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", {"GPVTG", "054.7", "T", "034.4", "M", "005.5", "N", "010.2", "K"}},
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
         {"GPGGA", "123519", "4807.038", "N", "01131.000", "E", "1", "08", "0.9", "545.4", "M", "46.9", "M", "", ""}},
        {"abcdefghijklmno,", {"abcdefghijklmno", ""}},
        {"abcdefghijklmnop,q", {"abcdefghijklmnop", "q"}},
        {",,,,,,,,,,,,,,,", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(fieldsOf(SentenceFields(row.body)), row.expected);
    }
}

TEST(SentenceFields, KeepSixteenFieldsTheLastUpToItsComma)
{
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += std::to_string(i) + ",";
    const SentenceFields fields(body);
    ASSERT_EQ(fields.size(), SentenceFields::kMaxFields);
    EXPECT_EQ(fields[0], "0");
    EXPECT_EQ(fields[15], "15");
    EXPECT_EQ(fields[16], "");
    EXPECT_EQ(fields[99], "");
}

// Fewer fields wanted keep the same first fields: the last one kept still ends at its comma.
TEST(SentenceFields, FewerWantedKeepTheSameFirstFields)
{
    const std::string body = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    const SentenceFields all(body);
    for (std::size_t wanted = 1; wanted <= SentenceFields::kMaxFields; ++wanted) {
        SCOPED_TRACE(wanted);
        const SentenceFields some(body, wanted);
        ASSERT_EQ(some.size(), std::min(wanted, all.size()));
        for (std::size_t i = 0; i < some.size(); ++i)
            EXPECT_EQ(some[i], all[i]);
        EXPECT_EQ(some[wanted], "");
    }
}

// The fields split plainly, at most wanted of them, the last kept one up to its comma.
std::vector<std::string_view> plainFields(std::string_view body, std::size_t wanted)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t comma = body.find(','); comma != std::string_view::npos && fields.size() < wanted;
         comma = body.find(',', start)) {
        fields.push_back(body.substr(start, comma - start));
        start = comma + 1;
    }
    if (fields.size() < wanted)
        fields.push_back(body.substr(start));
    return fields;
}

// The NMEA checksum byte by byte: the exclusive or of every byte.
std::uint8_t plainChecksum(std::string_view body)
{
    std::uint8_t sum = 0;
    for (const char c : body)
        sum ^= static_cast<std::uint8_t>(c);
    return sum;
}

// Texts of every length up to three sixteen-byte steps and beyond, so that the last step overlaps
// the one before it by every amount: the fields and the checksum of the whole text are the plain
// ones, however few fields are kept. Commas fall at every place in a step, bytes above 127 too.
TEST(SentenceFields, FieldsAndChecksumAtEveryLength)
{
    std::string body;
    for (int length = 0; length <= 50; ++length) {
        for (const std::size_t wanted : {std::size_t{1}, std::size_t{3}, std::size_t{9}, SentenceFields::kMaxFields}) {
            SCOPED_TRACE(testing::Message() << length << " " << wanted);
            const SentenceFields fields(body, wanted);
            EXPECT_EQ(fieldsOf(fields), plainFields(body, wanted));
            EXPECT_EQ(fields.checksum(), plainChecksum(body));
        }
        body.push_back(length % 4 == 1 || length % 7 == 0 ? ',' : static_cast<char>(0x41 + length * 37 % 190));
    }
    // Sixteen commas and more in a step, and far more than sixteen fields.
    for (const std::string_view many : {std::string_view(",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"),
                                        std::string_view("a,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,b"),
                                        std::string_view("abcdefghijklmn,,,,,,,,,,,,,,,,o,,,,,,,,,,,,,,,,p")}) {
        SCOPED_TRACE(many);
        for (std::size_t wanted = 1; wanted <= SentenceFields::kMaxFields; ++wanted)
            EXPECT_EQ(fieldsOf(SentenceFields(many, wanted)), plainFields(many, wanted));
    }
    EXPECT_EQ(SentenceFields("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K").checksum(), 0x48);
}

// The split packed where the log is read gives back the very fields, checksum and star note of a
// split made where the sentence is read: at every length up to the longest body packed, with
// commas and stars at every place and more than sixteen fields, however few are wanted.
TEST(PackedFields, UnpackToTheSameSplit)
{
    std::string body;
    for (std::size_t length = 0; length <= PackedFields::kMaxBody; ++length) {
        const PackedFields packed(body);
        ASSERT_FALSE(packed.empty()) << length;
        for (std::size_t wanted = 1; wanted <= SentenceFields::kMaxFields; ++wanted) {
            SCOPED_TRACE(testing::Message() << length << " " << wanted);
            const SentenceFields made(body, wanted);
            const SentenceFields unpacked(body, packed, wanted);
            EXPECT_EQ(fieldsOf(unpacked), fieldsOf(made));
            EXPECT_EQ(unpacked[wanted], "");
            EXPECT_EQ(unpacked.checksum(), made.checksum());
            EXPECT_EQ(unpacked.holdsStar(), made.holdsStar());
        }
        body.push_back(length % 3 == 1 || length % 11 == 0 ? ','
                       : length % 29 == 5                  ? '*'
                                                           : static_cast<char>(0x41 + length * 37 % 190));
    }
    EXPECT_TRUE(PackedFields(body).empty()); // one byte longer than kMaxBody: split where it is read
    EXPECT_TRUE(PackedFields().empty());
}

} // namespace
} // namespace kolvanto::core
