#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/RunOptions.h"

namespace kolvanto::route {

// What picked a route point: the start, one of the four rules, the all-fixes mode, or the shape
// guarantee of the route fitting ("Form": a point that keeps the route near the driven road).
enum class PointReason { Start, Distance, Time, Direction, Stop, AllFixes, Shape };

// A colour as its red, green and blue parts (0 to 255).
struct ReasonColour {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const ReasonColour&) const = default;
};

// The colour of a point picked for the reason: the map window's markers and the styles of the
// formats that colour their points take it from here, so a point looks the same everywhere.
ReasonColour reasonColour(PointReason reason);

// The reason as the formats name it: start, distance, time, turn, stop, fix or shape.
std::string_view reasonKey(PointReason reason);

// A route point as the map shows it: where it is, why it was written, and where it stands in the
// listing and in the log.
struct RoutePoint {
    double latitude = 0;  // decimal degrees of the fix the point was written from, negative south
    double longitude = 0; // negative west
    PointReason reason = PointReason::Start;
    int listingLine = 0; // 0-based line of the final listing that holds the point
    int logLine = 0;     // 0-based log line of the GGA sentence the point was written on

    bool operator==(const RoutePoint&) const = default;
};

// One valid fix of the log, for the track line of the map.
struct TrackPoint {
    double latitude = 0;
    double longitude = 0;
    int logLine = 0;

    bool operator==(const TrackPoint&) const = default;
};

// Every valid fix of the log in log order: each GGA sentence that the options' reading (classic
// or GNSS) takes with a usable fix quality and a position. Lines the readers refuse, malformed
// numbers included, are passed over without a report; an empty log gives an empty track.
std::vector<TrackPoint> logTrack(const std::vector<std::string_view>& log, const core::RunOptions& options);

} // namespace kolvanto::route
