// Arbitrary bytes as a log for a whole generation run. The first two bytes choose the settings
// (format, separators, error reports and their answers, rules); the rest is the log.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConversionError.h"
#include "core/GpsFix.h"
#include "core/LocaleChars.h"
#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"
#include "route/RuleSettings.h"

namespace kolvanto {
namespace {

// Answers every report with Ignore, or with Abort from the n-th report on.
class FuzzHost : public RouteHost {
public:
    explicit FuzzHost(int abortFrom) : m_abortFrom(abortFrom) {}

    BoxAnswer askAbortOrIgnore(const std::string& /*text*/) override
    {
        ++m_reports;
        return m_abortFrom > 0 && m_reports >= m_abortFrom ? BoxAnswer::Abort : BoxAnswer::Ignore;
    }
    void showAbortBox(const std::string& /*text*/) override {}
    void setCaption(const std::string& /*caption*/) override {}

private:
    int m_abortFrom;
    int m_reports = 0;
};

TRunOptions optionsFrom(std::uint8_t bits)
{
    TRunOptions options;
    setLocaleChars(options, (bits & 1) != 0 ? ',' : '.', ':');
    selectFormat(options, static_cast<TOutputFormat>(1 + ((bits >> 1) & 3) % 3));
    options.ShowInfo = (bits & 0x08) != 0;
    options.ShowError = (bits & 0x10) != 0;
    options.TimeKor = (bits & 0x20) != 0 ? 23 : 0;
    options.CsvSeparator = (bits & 0x40) != 0 ? "" : ";";
    return options;
}

TRuleSettings rulesFrom(std::uint8_t bits)
{
    TRuleSettings rules;
    rules.AllGGACheck = (bits & 0x01) != 0;
    rules.ZeitCheck = (bits & 0x02) != 0;
    rules.ZeitSpin = 1;
    rules.MinDistEdit = (bits & 0x04) != 0 ? 0 : 50;
    rules.MeterSpin = (bits & 0x08) != 0 ? 0 : 1000;
    rules.PauseEdit = (bits & 0x10) != 0 ? 0 : 3;
    rules.GradEdit = (bits & 0x20) != 0 ? 0 : 75;
    rules.MeterCheck = (bits & 0x40) == 0;
    rules.PauseCheck = (bits & 0x80) == 0;
    return rules;
}

// What every run promises whatever the log: no listing line holds a line break, a run that could
// not start wrote nothing, and a finished rule run holds at least its start point.
void checkListing(RunEnd end, const TRuleSettings& rules, const std::vector<std::string>& listing)
{
    for (const std::string& line : listing) {
        if (line.find_first_of("\r\n") != std::string::npos) {
            __builtin_trap();
        }
    }
    if ((end == RunEnd::NotStarted && !listing.empty()) ||
        (end == RunEnd::Finished && !rules.AllGGACheck && listing.empty())) {
        __builtin_trap();
    }
}

} // namespace
} // namespace kolvanto

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kolvanto;
    if (size < 2) {
        return 0;
    }
    TRunOptions options = optionsFrom(data[0]);
    const TRuleSettings rules = rulesFrom(data[1]);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<std::string_view> lines = splitLines(text);
    FuzzHost host((data[0] & 0x80) != 0 ? 1 + static_cast<int>(size % 7) : 0);
    TGpsFix fix;
    std::vector<std::string> listing;
    try {
        checkListing(RouteExecute(lines, rules, fix, options, listing, host), rules, listing);
    } catch (const ConversionError&) {
        // A malformed number ends the run; the converter reports it.
    }
    return 0;
}
