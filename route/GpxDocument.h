#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NmeaReader.h"

namespace kolvanto::route {

// The stop that a stop point ends: its begin and end as fix times without fraction (hhmmss), and
// its whole minutes.
struct GpxStop {
    std::string startTime;
    std::string endTime;
    int minutes = 0;
};

// One point of a GPX listing, taken when the run writes it. Texts other than the time are the
// fix's Windows-1252 texts; the document turns them into escaped UTF-8.
struct GpxPoint {
    long double latitude = 0; // decimal degrees, negative in the south
    long double longitude = 0;
    std::string altitude; // the listing's altitude: whole metres, or empty
    std::string time;     // xsd:dateTime in UTC, or empty when the date is not known
    std::string number;
    std::string info; // empty when the info text is not shown
    std::string satellites;
    std::string hdop;
    std::optional<GpxStop> stop;
};

// The UTC time of a GGA time (hhmmss or hhmmss.ss) on the date of the RMC sentence before it: one
// day later when the GGA time is earlier than the RMC's own time, as the day has turned in
// between. Empty when the GGA time is not a time of day. "123520.5" after 230394 at 123519 gives
// "1994-03-23T12:35:20.5Z".
std::string gpxTime(const core::RmcStamp& stamp, std::string_view ggaTime);

// A GPX 1.1 document (UTF-8) collected point by point: in rule mode a route whose stop points are
// waypoints as well, in all-fixes mode a track with one segment.
class GpxDocument {
public:
    // name: UTF-8, the log's file name; empty for a log not loaded from a file.
    GpxDocument(std::string_view name, bool track);

    // Adds the point and returns its element as the one line the document gives it.
    std::string add(GpxPoint point);

    std::size_t pointCount() const { return m_points.size(); }

    // The whole document, one element per line, without line ends. pointLines, when given, gets
    // the 0-based line of each point's route or track element, in the order the points came.
    std::vector<std::string> lines(std::vector<int>* pointLines = nullptr) const;

private:
    std::string pointLine(const GpxPoint& point) const;

    std::string m_name; // escaped
    bool m_track = false;
    std::vector<GpxPoint> m_points;
};

// Text escaped for XML element content and attribute values; the bytes are UTF-8 already.
std::string xmlEscaped(std::string_view utf8);

} // namespace kolvanto::route
