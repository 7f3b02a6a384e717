#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NmeaReader.h"
#include "route/ListingWriter.h"

namespace kolvanto::route {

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
    std::optional<PointStop> stop;
};

// The UTC time of a GGA time (hhmmss or hhmmss.ss) on the date of the RMC sentence before it: one
// day later when the GGA time is earlier than the RMC's own time, as the day has turned in
// between. Empty when the GGA time is not a time of day. "123520.5" after 230394 at 123519 gives
// "1994-03-23T12:35:20.5Z".
std::string gpxTime(const core::RmcStamp& stamp, std::string_view ggaTime);

// A GPX 1.1 document (UTF-8) made point by point: in rule mode a route whose stop points are
// waypoints as well, in all-fixes mode a track with one segment. A route in parts is a route (a
// track) for each part, named after the log with " Teil N"; the bounds and the waypoints cover
// every part. The points' own lines are handed out as they come; the document keeps only what goes
// around them (the bounds, the waypoints), so its size does not grow with the points.
class GpxDocument {
public:
    // name: the log's file name, its bytes as the file system gives them (see fileNameText);
    // empty for a log not loaded from a file. partCount and part: the route's parts and the part
    // the document begins with (see WriterSetup).
    GpxDocument(std::string_view name, bool track, int partCount = 1, int part = 1);

    // Adds the point and returns its element as the one line the document gives it.
    std::string add(const GpxPoint& point);

    // Ends the route (track) of the part before and begins the one of the part: the lines between
    // them. The next point added is the joint, the last point of the part before once more; a stop
    // there has its waypoint already.
    std::vector<std::string> beginPart(int part);

    std::size_t pointCount() const { return m_pointCount; }

    // The document's lines before the point lines (declaration, metadata with the bounds, the
    // waypoints, the opening of the route or track) and after them, without line ends.
    std::vector<std::string> linesBefore() const;
    std::vector<std::string> linesAfter() const;

private:
    // The name of the route (track) of the part: the log's, with " Teil N" in a route in parts.
    std::string partName(int part) const;

    std::string m_name; // escaped
    bool m_track = false;
    int m_partCount = 1;
    int m_firstPart = 1;
    bool m_atJoint = false; // the next point added begins a part after the first
    std::size_t m_pointCount = 0;
    long double m_minLatitude = 0;
    long double m_maxLatitude = 0;
    long double m_minLongitude = 0;
    long double m_maxLongitude = 0;
    std::vector<std::string> m_waypoints; // the stop points' <wpt> lines
};

// Text escaped for XML element content and attribute values; the bytes are UTF-8 already.
std::string xmlEscaped(std::string_view utf8);

// A name taken from a file name, as the text a document may carry: the bytes decoded as UTF-8 the
// way the file system's names are shown, every invalid sequence (each maximal part of one) a
// U+FFFD, control characters (C0, DEL, C1) left out, and the two non-characters XML does not
// allow (U+FFFE, U+FFFF) a U+FFFD as well. Valid UTF-8 without those keeps its bytes. Every
// format that carries a log's name takes it through here.
std::string fileNameText(std::string_view bytes);

} // namespace kolvanto::route
