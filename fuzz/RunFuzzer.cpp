// Arbitrary bytes as a log for a whole generation run. The first two bytes choose the settings
// (format, separators, error reports and their answers, rules); the rest is the log.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/GpsFix.h"
#include "core/LocaleChars.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/RouteRun.h"

namespace kolvanto {
namespace {

// Answers every report with Ignore, or with Abort from the n-th report on.
class FuzzHost : public route::RouteHost {
public:
    explicit FuzzHost(int abortFrom) : m_abortFrom(abortFrom) {}

    core::BoxAnswer askAbortOrIgnore(const std::string& /*text*/) override
    {
        ++m_reports;
        return m_abortFrom > 0 && m_reports >= m_abortFrom ? core::BoxAnswer::Abort : core::BoxAnswer::Ignore;
    }
    void showProgress(const std::string& /*caption*/, const std::vector<std::string>& /*listing*/) override {}

private:
    int m_abortFrom;
    int m_reports = 0;
};

core::RunOptions optionsFrom(std::uint8_t bits)
{
    core::RunOptions options;
    core::setLocaleChars(options, (bits & 1) != 0 ? ',' : '.', ':');
    options.format = static_cast<core::OutputFormat>(1 + ((bits >> 1) & 3) % 3);
    options.showInfo = (bits & 0x08) != 0;
    options.showErrors = (bits & 0x10) != 0;
    options.timeCorrection = (bits & 0x20) != 0 ? 23 : 0;
    options.csvSeparator = (bits & 0x40) != 0 ? "" : ";";
    return options;
}

core::RuleSettings rulesFrom(std::uint8_t bits)
{
    core::RuleSettings rules;
    rules.allFixes = (bits & 0x01) != 0;
    rules.timeRule = (bits & 0x02) != 0;
    rules.timeSeconds = 1;
    rules.minimumDistance = (bits & 0x04) != 0 ? 0 : 50;
    rules.distanceMetres = (bits & 0x08) != 0 ? 0 : 1000;
    rules.stopMinutes = (bits & 0x10) != 0 ? 0 : 3;
    rules.turnDegrees = (bits & 0x20) != 0 ? 0 : 75;
    rules.distanceRule = (bits & 0x40) == 0;
    rules.stopRule = (bits & 0x80) == 0;
    return rules;
}

// What every run promises whatever the log: no listing line holds a line break, a run that could
// not start wrote nothing, and a finished rule run holds at least its start point.
void checkListing(route::RunEnd end, const core::RuleSettings& rules, const std::vector<std::string>& listing)
{
    for (const std::string& line : listing) {
        if (line.find_first_of("\r\n") != std::string::npos) {
            __builtin_trap();
        }
    }
    if ((end == route::RunEnd::NotStarted && !listing.empty()) ||
        (end == route::RunEnd::Finished && !rules.allFixes && listing.empty())) {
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
    core::RunOptions options = optionsFrom(data[0]);
    const core::RuleSettings rules = rulesFrom(data[1]);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<std::string_view> lines = route::splitLines(text);
    FuzzHost host((data[0] & 0x80) != 0 ? 1 + static_cast<int>(size % 7) : 0);
    core::GpsFix fix;
    const route::RunResult result = route::generateRoute(lines, rules, fix, options, host);
    checkListing(result.end, rules, result.listing);
    return 0;
}
