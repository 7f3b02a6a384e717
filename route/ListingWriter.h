#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GpsFix.h"
#include "core/RunOptions.h"
#include "route/MapPoints.h"

namespace kolvanto::route {

// The stop that a stop point ends: its begin and end as fix times without fraction (hhmmss), and
// its whole minutes.
struct PointStop {
    std::string startTime;
    std::string endTime;
    int minutes = 0;
};

// One route point as a writer receives it, at the moment the run picks it.
struct WrittenPoint {
    const core::GpsFix& fix; // the fix the point is written from
    std::string_view number; // "1" for the start, then counting on
    std::string_view info;   // what picked the point, as the info texts give it; "-" without ShowInfo
    int distance = 0;        // whole metres from the point before, 0 at the start
    PointReason reason = PointReason::Start;
    const PointStop* stop = nullptr; // the stop a stop point ends
    // A turn point (PointReason::Direction): the course text the turn began from, the direction
    // rule's reference; the fix's course is where it ended. Empty for every other point.
    std::string_view turnFrom;
    // The fix's UTC time as xsd:dateTime, for a writer that uses dates; empty when the date is not
    // known or the writer does not use dates.
    std::string_view utcTime;
};

// Where a writer puts its listing lines: one text per line, without line end.
class ListingLines {
public:
    virtual ~ListingLines() = default;
    virtual void addLine(std::string line) = 0;
};

// What a writer adds at the end of a run.
struct ListingEnds {
    std::vector<std::string> before; // a document's lines before every point line (its head)
    std::vector<std::string> after;  // and after them (its tail)
    // A binary format's file; its listing lines only describe what the file holds.
    std::string binaryFile;
    // The last point line written, as it reads once the route is known to end there (an
    // itinerary's destination); nothing keeps it as it was.
    std::optional<std::string> lastLine{};
};

// What a writer is made with, once per run.
struct WriterSetup {
    const core::RunOptions& options;
    bool allFixes = false;    // the all-fixes mode: a track of every valid fix rather than a route
    std::string_view logName; // the log's file name as the file system gives it; empty without one
    // A route in parts (see beginPart): how many, and the part this writer begins with.
    int partCount = 1;
    int part = 1;
};

// One output format's writer: the run hands it every point as it picks it, and the writer turns
// them into the listing. A writer of a document (see FormatRow::document) writes the point
// lines as they come and gives the lines around them at the end, when the whole route is known.
class ListingWriter {
public:
    virtual ~ListingWriter() = default;

    // Lines before the first point (a table's header). The rule run opens the listing at its start
    // point, the all-fixes mode at once, so a rule run without a start point writes nothing.
    virtual void open(ListingLines& /*out*/) {}

    // The lines of one point; the first line it writes is the point's line for the map.
    virtual void writePoint(const WrittenPoint& point, ListingLines& out) = 0;

    // Whether the points' UTC times are wanted: the run then keeps the dates of the RMC sentences.
    virtual bool usesDates() const { return false; }

    // Whether the writer follows the track: it is then given every valid fix the run reads.
    virtual bool followsTrack() const { return false; }
    virtual void addTrackFix(const core::GpsFix& /*fix*/, std::string_view /*utcTime*/) {}

    // A route in parts: whether the writer holds the parts in one document (several routes or
    // tracks). Otherwise the run closes it at the end of a part and writes the next part with a
    // new writer into a file of its own. A part's first point is the last point of the part
    // before (they join there) and is numbered 1 again.
    virtual bool holdsParts() const { return false; }
    // For a writer that holds parts: called before the first point of each part after the first;
    // writes the lines between the parts, if any.
    virtual void beginPart(int /*part*/, ListingLines& /*out*/) {}

    // The end of the run, however it ended.
    virtual ListingEnds close() { return {}; }
};

} // namespace kolvanto::route
