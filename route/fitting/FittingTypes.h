#pragma once

#include <cstdint>
#include <limits>

namespace kolvanto::route::fitting {

// One fix of the log as the fitting sees it. The fitting works on the fixes' positions, not on
// listing lines, so a whole week's log fits in memory beside the run.
struct TrackFix {
    double latitude = 0;  // decimal degrees, negative south
    double longitude = 0; // decimal degrees, negative west
    // UTC seconds since a fixed epoch, growing over midnight (the day is seconds / 86400);
    // NaN where the fix has no time.
    double seconds = std::numeric_limits<double>::quiet_NaN();
    float hdop = std::numeric_limits<float>::quiet_NaN(); // NaN where the sentence gives none
    std::int16_t satellites = -1;                         // -1 where the sentence gives none
};
// 32 bytes a fix: the track of a week's log in all-fixes mode stays within the converter's memory.
static_assert(sizeof(TrackFix) <= 32);

// Why a route point was written: the start, one of the rules, the stop rule, the end of the
// route, or the shape guarantee.
enum class PointKind : std::uint8_t { Start, Rule, Stop, End, Shape };

// A route point picked on a fix of the track.
struct PickedPoint {
    int fixIndex = 0; // index into the track of the fix the point was written on
    PointKind kind = PointKind::Rule;
    float stopSeconds = 0; // for Stop: the length of the stop the point ends, in seconds

    bool operator==(const PickedPoint&) const = default;
};

} // namespace kolvanto::route::fitting
