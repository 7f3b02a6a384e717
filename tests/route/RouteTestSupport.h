#pragma once

#include "support/NmeaSentence.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GpsFix.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "route/ListingWriter.h"
#include "route/RouteRun.h"

namespace kolvanto::test {

// Answers the run's Abort/Ignore boxes from a script (Ignore once it runs out) and records every
// box and caption in the order they came.
class ScriptedHost : public route::RouteHost {
public:
    core::BoxAnswer askAbortOrIgnore(const std::string& text) override;
    void showProgress(const std::string& caption, const std::vector<std::string>& listing) override;

    std::deque<core::BoxAnswer> answers;
    std::vector<std::string> questions; // Abort/Ignore box texts
    std::vector<std::string> captions;
    std::vector<std::size_t> listingSizes; // the listing's size at each caption
};

using kolvanto::test::sentence;

// A GGA sentence at longitude 011 31.0000 E, 8 satellites, altitude 500.0 m.
std::string gga(std::string_view time, std::string_view lat, std::string_view quality = "1");

// A VTG sentence with a true course and a speed in km/h.
std::string vtg(std::string_view course, std::string_view speed);

// A GSA sentence with a correct checksum: a line that neither reader takes.
std::string gsa();

// The log lines joined with CR LF after each.
std::string logText(const std::vector<std::string>& lines);

// The bytes of a fixture log of tests/route/fixtures.
std::string fixture(const std::string& name);

// One window's worth of state: German separators, no altitude or time correction, the rule
// controls at their defaults, MN|4.2 output, a fresh fix.
struct RouteBench {
    RouteBench();

    route::RunEnd run(const std::string& text);
    std::string caption() const { return host.captions.empty() ? std::string() : host.captions.back(); }

    core::RunOptions options;
    core::RuleSettings rules;
    core::GpsFix fix;
    ScriptedHost host;
    std::vector<std::string> listing;
    std::string message; // why the run did not start, or the malformed number's message

private:
    std::string m_text;
    std::vector<std::string_view> m_lines;
};

using WriterFactory = std::unique_ptr<route::ListingWriter> (*)(const route::WriterSetup&);

// A route of five points in two parts as the run hands it to a writer (info texts shown, dates
// known): the first part is the start, a point by distance and a stop; the second begins at the
// stop again, numbered 1, and goes on with a shape point and a point by distance. In the
// all-fixes mode every point but the start is a fix. The document: the writer's head, every line
// it gave (those between the parts included) and its tail, each ended by LF.
std::string twoPartDocument(WriterFactory make, bool allFixes = false);

// A run in a format named by its -f name, with German separators and ShowInfo, as the window
// makes it; the listing also joined with LF after each line.
struct FormatRun {
    route::RunResult result;
    std::string text;
};
FormatRun runFormat(std::string_view format, const std::string& log, const core::RuleSettings& rules,
                    std::string_view name = "tour.nmea", bool gnss = false);

// Only the named rules on; everything else at its default.
core::RuleSettings onlyRules(bool meter, bool zeit, bool grad, bool pause);

} // namespace kolvanto::test
