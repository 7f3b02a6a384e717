#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "route/LogLines.h"

namespace kolvanto::route {
namespace {

TEST(LogLines, SplitsAtEveryKindOfLineBreak)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"empty text", "", {}},
        {"no break", "a", {"a"}},
        {"final CR LF adds no line", "a\r\n", {"a"}},
        {"CR LF between", "a\r\nb", {"a", "b"}},
        {"lone CR and lone LF", "a\rb\nc\r\n", {"a", "b", "c"}},
        {"empty line kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"empty line before the final break", "a\r\n\r\n", {"a", ""}},
        {"only a break", "\n", {""}},
        {"CR CR LF is two breaks", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(route::splitLines(c.text), c.lines);
    }
}

TEST(LogLines, ViewsPointIntoTheText)
{
    const std::string text = "$GPGGA\r\n$GPVTG";
    const std::vector<std::string_view> lines = route::splitLines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].data(), text.data() + 8);
}

TEST(LogLines, ReadingPastTheLastLineGivesEmptyText)
{
    const std::vector<std::string_view> lines = route::splitLines("a\r\nb\r\n");
    EXPECT_EQ(route::lineAt(lines, 1), "b");
    EXPECT_EQ(route::lineAt(lines, 2), "");
    EXPECT_EQ(route::lineAt(lines, -1), "");
}

} // namespace
} // namespace kolvanto::route
