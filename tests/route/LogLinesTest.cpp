#include <gtest/gtest.h>

#include <string>
#include <string_view>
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

// The lines byte by byte: a line ends at its first CR or LF, CR LF is one break, and what follows
// the last break is a line when it is not empty.
std::vector<std::string> plainLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += text[i];
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

// Splitting a text whole, or as it arrives in two pieces cut at any place (a block read and the
// rest), gives the plain split: breaks at every place of a 64-byte step and across steps, CR LF
// cut between its two bytes, lines longer than a step.
TEST(LogLines, CompleteLinesAreThePlainOnes)
{
    std::string text;
    for (int i = 0; i < 300; ++i) {
        const int kind = i * 7 % 11;
        text += kind == 0   ? "\r\n"
                : kind == 1 ? "\r"
                : kind == 2 ? "\n"
                : kind == 3 ? "\r\r\n"
                : kind == 4 ? "\n\r"
                            : "";
        text += static_cast<char>('a' + i % 26);
        if (i % 97 == 0)
            text += std::string(150, 'x');
    }
    for (const std::string& whole : {text, text + "\r\n", text + "\r"}) {
        const std::vector<std::string> expected = plainLines(whole);
        for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            std::vector<std::string_view> lines;
            const std::size_t rest = splitCompleteLines(whole.data(), cut, false, lines);
            ASSERT_LE(rest, cut);
            const std::size_t end = rest + splitCompleteLines(whole.data() + rest, whole.size() - rest, true, lines);
            EXPECT_EQ(end, whole.size());
            ASSERT_EQ(std::vector<std::string>(lines.begin(), lines.end()), expected);
        }
        const std::vector<std::string_view> split = splitLines(whole);
        EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), expected);
    }
}

// The first break of a range, found by the same search.
TEST(LogLines, FirstLineBreak)
{
    std::string text(200, 'a');
    EXPECT_EQ(firstLineBreak(text.data(), 0, text.size()), text.size());
    const std::size_t places[] = {0, 5, 63, 64, 65, 130, 199};
    for (const std::size_t at : places) {
        for (const char lineBreak : {'\r', '\n'}) {
            std::string with = text;
            with[at] = lineBreak;
            EXPECT_EQ(firstLineBreak(with.data(), 0, with.size()), at);
            EXPECT_EQ(firstLineBreak(with.data(), 0, at), at);
            EXPECT_EQ(firstLineBreak(with.data(), at / 2, with.size()), at);
        }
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
