#include "RouteTestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/LocaleChars.h"
#include "core/NmeaReader.h"
#include "route/LogLines.h"

namespace kolvanto::test {

core::BoxAnswer ScriptedHost::askAbortOrIgnore(const std::string& text)
{
    questions.push_back(text);
    if (answers.empty())
        return core::BoxAnswer::Ignore;
    const core::BoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedHost::showProgress(const std::string& caption, const std::vector<std::string>& listing)
{
    captions.push_back(caption);
    listingSizes.push_back(listing.size());
}

std::string gga(std::string_view time, std::string_view lat, std::string_view quality)
{
    return sentence("GPGGA," + std::string(time) + "," + std::string(lat) + ",N,01131.0000,E," + std::string(quality) +
                    ",08,0.9,500.0,M,46.9,M,,");
}

std::string vtg(std::string_view course, std::string_view speed)
{
    return sentence("GPVTG," + std::string(course) + ",T,,M,,N," + std::string(speed) + ",K,A");
}

std::string gsa()
{
    return sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
}

std::string logText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(KOLVANTO_ROUTE_FIXTURES) + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("fixture missing: " + name);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

RouteBench::RouteBench()
{
    core::setLocaleChars(options, ',', ':');
    options.altitudeCorrection = 0;
    options.timeCorrection = 0;
}

route::RunEnd RouteBench::run(const std::string& text)
{
    m_text = text;
    m_lines = route::splitLines(m_text);
    route::RunResult result = route::generateRoute(m_lines, rules, fix, options, host);
    listing = std::move(result.listing);
    message = std::move(result.message);
    return result.end;
}

core::RuleSettings onlyRules(bool meter, bool zeit, bool grad, bool pause)
{
    core::RuleSettings rules;
    rules.distanceRule = meter;
    rules.timeRule = zeit;
    rules.turnRule = grad;
    rules.stopRule = pause;
    return rules;
}

} // namespace kolvanto::test
