#include "RouteTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/LocaleChars.h"
#include "core/NmeaReader.h"
#include "route/LogLines.h"
#include "route/OutputFormats.h"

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

namespace {

class CollectedLines : public route::ListingLines {
public:
    void addLine(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

} // namespace

std::string twoPartDocument(WriterFactory make, bool allFixes)
{
    core::RunOptions options;
    core::setLocaleChars(options, ',', ':');
    options.showInfo = true;
    const route::WriterSetup setup{options, allFixes, "tour.nmea", 2, 1};
    const std::unique_ptr<route::ListingWriter> writer = make(setup);
    const route::PointStop stop{"120400", "121000", 6};
    using route::PointReason;
    const PointReason rule = allFixes ? PointReason::AllFixes : PointReason::Distance;
    const struct {
        int part;
        const char* number;
        const char* time;
        long double latitude;
        long double longitude;
        PointReason reason;
        bool stop;
    } points[] = {
        {1, "1", "120000", 48.125L, 11.5L, PointReason::Start, false},
        {1, "2", "120200", 48.15L, 11.525L, rule, false},
        {1, "3", "121000", 48.175L, 11.5375L, allFixes ? rule : PointReason::Stop, !allFixes},
        {2, "1", "121000", 48.175L, 11.5375L, allFixes ? rule : PointReason::Stop, !allFixes},
        {2, "2", "121300", 48.1875L, 11.575L, allFixes ? rule : PointReason::Shape, false},
        {2, "3", "121500", 48.2L, 11.6L, rule, false},
    };
    CollectedLines out;
    writer->open(out);
    int part = 1;
    for (const auto& point : points) {
        if (point.part != part) {
            part = point.part;
            EXPECT_TRUE(writer->holdsParts()) << "the parts in one document";
            writer->beginPart(part, out);
        }
        core::GpsFix fix;
        fix.time = point.time;
        fix.latitude = point.latitude;
        fix.longitude = point.longitude;
        fix.altitude = "452";
        fix.satellites = "08";
        fix.hdop = "0.9";
        fix.speedKmh = "050,0";
        fix.course = "045.0";
        const std::string utc = std::string("2024-06-17T") + std::string(point.time).substr(0, 2) + ':' +
                                std::string(point.time).substr(2, 2) + ':' + std::string(point.time).substr(4, 2) + 'Z';
        const std::string info = std::string(point.number) + "-T:" + point.time;
        writer->writePoint({fix,
                            point.number,
                            info,
                            0,
                            point.reason,
                            point.stop ? &stop : nullptr,
                            {},
                            writer->usesDates() ? std::string_view(utc) : std::string_view()},
                           out);
    }
    const route::ListingEnds ends = writer->close();
    std::string document;
    const std::vector<std::string>& written = out.lines;
    for (const std::vector<std::string>* lines : {&ends.before, &written, &ends.after})
        for (const std::string& line : *lines)
            document += line + '\n';
    return document;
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

FormatRun runFormat(std::string_view format, const std::string& log, const core::RuleSettings& rules,
                    std::string_view name, bool gnss)
{
    core::RunOptions options;
    core::setLocaleChars(options, ',', ':');
    options.format = route::formatNamed(format)->id();
    options.gnssReading = gnss;
    options.showInfo = true;
    core::GpsFix fix;
    ScriptedHost host;
    const std::vector<std::string_view> lines = route::splitLines(log);
    FormatRun run{route::generateRoute(lines, rules, fix, options, host, name), {}};
    for (const std::string& line : run.result.listing)
        run.text += line + "\n";
    return run;
}

} // namespace kolvanto::test
