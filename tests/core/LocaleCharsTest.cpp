#include <gtest/gtest.h>

#include <cstdlib>

#include "core/LocaleChars.h"

namespace kolvanto::core {
namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(LocaleChars, GermanLocale)
{
    // scripts/test builds a German locale without root and names its folder here.
    const char* locpath = std::getenv("KOLVANTO_TEST_LOCPATH");
    if (locpath == nullptr)
        GTEST_SKIP() << "no German locale built for the tests";
    ScopedEnv path("LOCPATH", locpath);
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    core::RunOptions options;
    options.decimalChar = '?';
    options.timeChar = '?';
    core::takeUserLocale(options);
    EXPECT_EQ(options.decimalChar, ',');
    EXPECT_EQ(options.timeChar, ':');
    EXPECT_EQ(options.longTimeFormat, "hh:mm:ss");
}

TEST(LocaleChars, PosixLocaleUsesPointAndTwentyFourHours)
{
    ScopedEnv all("LC_ALL", "C");
    core::RunOptions options;
    core::takeUserLocale(options);
    EXPECT_EQ(options.decimalChar, '.');
    EXPECT_EQ(options.timeChar, ':');
    EXPECT_EQ(options.longTimeFormat, "hh:mm:ss");
}

TEST(LocaleChars, UnknownLocaleLeavesTheOptions)
{
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    core::RunOptions options;
    options.decimalChar = '#';
    core::takeUserLocale(options);
    EXPECT_EQ(options.decimalChar, '#');
}

TEST(LocaleChars, FixedCharactersUseTheTwentyFourHourFormat)
{
    core::RunOptions options;
    options.longTimeFormat = "h:mm:ss AMPM";
    core::setLocaleChars(options, '.', '.');
    EXPECT_EQ(options.decimalChar, '.');
    EXPECT_EQ(options.timeChar, '.');
    EXPECT_EQ(options.longTimeFormat, "hh:mm:ss");
}

} // namespace
} // namespace kolvanto::core
