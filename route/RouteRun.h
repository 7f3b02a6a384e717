#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GpsFix.h"
#include "core/NmeaReader.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"

namespace kolvanto::route {

// What a run needs from whoever shows it: the readers' and the run's own Abort/Ignore boxes
// (inherited), and the listing with the caption of the listing panel while the run goes on.
class RouteHost : public core::ErrorReporter {
public:
    // Called when the run starts and whenever the number of listing lines has changed since the
    // last call, with the caption "<format label>Routenpunkte := <line count>". The listing is the
    // run's own: valid until the next call or the end of the run. A host that shows boxes shows
    // the listing as it stands before each box.
    virtual void showProgress(const std::string& caption, const std::vector<std::string>& listing) = 0;

    // Called every few thousand log lines with the index of the line the run has reached: false
    // ends the run as Abort in a box does. A window keeps itself alive and repainted here.
    virtual bool keepRunning(int /*lineIndex*/) { return true; }
};

enum class RunEnd {
    Finished,   // the closing steps ran
    Aborted,    // Abort in a box, or the host stopped the run; the listing keeps what was written
    NotStarted, // too few lines or no usable first pair
    Failed,     // a malformed number in the log; the listing keeps what was written before it
};

// The messages of a rule run that finds no usable first pair.
inline constexpr std::string_view kNoValidGgaMessage = "Keinen g\xFCltigen GGA Datensatz in der Datei gefunden";
inline constexpr std::string_view kNoValidVtgMessage = "Keinen g\xFCltigen VTG Datensatz in der Datei gefunden";

// What the route fitting did in a run (see core::RuleSettings, fitsRoute).
struct FittingReport {
    bool active = false; // a fitting switch was on
    int budget = 0;      // the point budget applied; 0: none
    // Route points written, a joint of two parts counted once.
    int pointCount = 0;
    // The largest distance in metres of a valid fix from the route between the points that
    // bracket it; NaN where the route has fewer than two points.
    double largestDeviationMetres = std::numeric_limits<double>::quiet_NaN();
    int shapePoints = 0; // points the shape guarantee added
    // The rules' points the budget removed (the map shows them as small grey rings); their
    // listingLine is -1.
    std::vector<RoutePoint> removedPoints;
    // Fixes left out as jumps or weak fixes: neither points nor track (the map shows grey crosses).
    std::vector<TrackPoint> leftOutFixes;
    int partCount = 1;
    // With parts: the log line of the GGA sentence of each part's first point, in order (the map
    // draws the track of each part in its own colour).
    std::vector<int> partStartLogLines;
};

// A listing line that begins a part in the listing of a format that writes a file per part:
// "### Teil N von M ###". Saving writes the lines from one such line to the next into a file of
// their own, without the line itself.
std::string partMarkerLine(int part, int partCount);
// The part number of a marker line; 0 for any other line.
int partOfMarkerLine(std::string_view line);

// How a run ended and what it wrote.
struct RunResult {
    RunEnd end = RunEnd::Finished;
    // NotStarted: the text of the one-button "&Abbrechen" box; Failed: the conversion error's
    // German message (Windows-1252). Empty otherwise.
    std::string message;
    std::vector<std::string> listing;
    // Every route point the listing holds, in listing order, with what picked it (for the map).
    std::vector<RoutePoint> points{};
    // A binary format's file; its listing only describes what the file holds. With parts, the
    // file of each part in order (binaryFile is then the first).
    std::string binaryFile{};
    std::vector<std::string> partBinaryFiles{};
    FittingReport fitting{};
};

// Where a run's listing goes when it is not kept in RunResult::listing: line by line, as the run
// writes it (the converter writes it out as it comes).
class ListingSink {
public:
    virtual ~ListingSink() = default;

    // The next listing line.
    virtual void addLine(std::string line) = 0;

    // At the end of the run: a document is `before`, then every line added, then `after`; a binary
    // format's file is binaryFile, and its lines only describe it. lastLine, where given, takes
    // the place of the last line added.
    virtual void finish(std::vector<std::string> before, std::vector<std::string> after, const std::string& binaryFile,
                        std::optional<std::string> lastLine) = 0;

    // A route in parts, in a format that writes a file per part: called before the first line of
    // each part (1 to partCount); finish then ends each part's file.
    virtual void beginPart(int /*part*/, int /*partCount*/) {}
};

// One generation run over the log lines with the rules and options given. The fix lives on
// between runs, as the window keeps it. A run that ends before its first progress report (too
// few lines) has not touched whatever listing the caller shows. logName (UTF-8) names the
// document of a format that names it; empty for a log not loaded from a file. The listing holds
// the text its format's row gives (FormatRow::encoding).
RunResult generateRoute(const std::vector<std::string_view>& log, const core::RuleSettings& rules, core::GpsFix& fix,
                        const core::RunOptions& options, RouteHost& host, std::string_view logName = {});

// The same over a log read line by line, the listing handed to the sink as it is written: the
// result then carries no listing, and the host's progress reports show an empty one. Line by
// line needs no more memory than a line and a point take, however long the log.
RunResult generateRoute(LogSource& log, const core::RuleSettings& rules, core::GpsFix& fix,
                        const core::RunOptions& options, RouteHost& host, ListingSink& sink,
                        std::string_view logName = {});

// Whether the log, read with the GNSS reading on and otherwise the options given, reaches the
// start point of a rule run: a first pair is found and the start point written without a
// conversion error. Shows no box and touches no fix or listing of the caller.
bool gnssReadingWouldStart(const std::vector<std::string_view>& log, const core::RuleSettings& rules,
                           const core::RunOptions& options);
bool gnssReadingWouldStart(LogSource& log, const core::RuleSettings& rules, const core::RunOptions& options);

// Whether to suggest the GNSS reading after a run: it was off, the run found no valid GGA or VTG
// sentence, and the same log read with it on would reach its start point.
bool suggestsGnssReading(const RunResult& result, const std::vector<std::string_view>& log,
                         const core::RuleSettings& rules, const core::RunOptions& options);
bool suggestsGnssReading(const RunResult& result, LogSource& log, const core::RuleSettings& rules,
                         const core::RunOptions& options);

} // namespace kolvanto::route
