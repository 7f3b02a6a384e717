#pragma once

#include <string>
#include <string_view>

#include "core/RunOptions.h"

namespace kolvanto::core {

// Distance in whole metres on a sphere of 111.12 km per degree, rounded half to even. 0 when the
// first position is missing (0, 0) or the computation fails.
int greatCircleMetres(long double lat1, long double lon1, long double lat2, long double lon2);

// The distance greatCircleMetres rounds, in metres with their fraction (double precision, on the
// same sphere): for sums over many short steps, where whole metres would add up their rounding.
// 0 for positions beyond a turn of the globe.
double greatCircleDistance(long double lat1, long double lon1, long double lat2, long double lon2);

// Whether greatCircleMetres of the two positions is certainly below limit, told by a quick
// estimate in double precision: true only where the estimate lies well below it. False says
// nothing; the caller then computes the distance.
bool certainlyCloserThan(long double lat1, long double lon1, long double lat2, long double lon2, int limit);

// How far the heading turned from one course to the next, in whole degrees.
struct HeadingChange {
    int degrees = 0;
    bool exceedsLimit = false; // more than the given limit
};

// The whole degrees of a course text: the number before its first '.'. Anything else raises
// ConversionError.
int wholeDegrees(std::string_view course);

// The change from course a to course b (whole degrees before the first '.'), measured across north
// when both lie within maxTurn of it on its two sides. A course that is not a number raises
// ConversionError.
HeadingChange headingChange(std::string_view a, std::string_view b, int maxTurn);

// The same for courses already read as whole degrees.
HeadingChange headingChange(int courseA, int courseB, int maxTurn);

// A GGA time text (hhmmss, fraction ignored) as seconds of the day; pieces not range-checked.
int secondsOfDay(std::string_view time);

// The seconds of the day of a text whose first six characters are the digits hhmmss of a real
// time of day (hours to 23, minutes and seconds to 59); -1 for every other text.
int clockSeconds(std::string_view time);

// secondsOfDay(b) - secondsOfDay(a), not wrapped at midnight.
int secondsBetween(std::string_view a, std::string_view b);

// A GGA time text shifted by TimeKor hours, in the long time format: 123519 -> 12:35:19.
std::string displayTime(std::string_view time, const RunOptions& options);

} // namespace kolvanto::core
