#include <gtest/gtest.h>

#include <algorithm>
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

// The checksum covers the whole text, in the sixteen-byte steps and the bytes after them, however
// few fields are kept: bodies of every length up to three steps, with bytes above 127.
TEST(SentenceFields, ChecksumCoversTheWholeTextWhateverTheFieldsKept)
{
    std::string body;
    for (int length = 0; length <= 48; ++length) {
        for (const std::size_t wanted : {std::size_t{1}, std::size_t{3}, SentenceFields::kMaxFields}) {
            SCOPED_TRACE(testing::Message() << length << " " << wanted);
            EXPECT_EQ(SentenceFields(body, wanted).checksum(), nmeaChecksum(body));
        }
        body.push_back(length % 5 == 0 ? ',' : static_cast<char>(0x41 + length * 37 % 190));
    }
    EXPECT_EQ(SentenceFields("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K").checksum(), 0x48);
}

} // namespace
} // namespace kolvanto::core
