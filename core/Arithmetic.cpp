#include "core/Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/Parsing.h"
#include "core/TextCut.h"

namespace kolvanto::core {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr int kSecondsPerDay = 86400;

long double radians(long double degrees)
{
    return degrees * kPi / 180.0L;
}

// Sine and cosine in one pass. glibc's long double functions reduce every argument beyond pi/4
// with their slow general method; a latitude of up to 90 degrees is brought below pi/4 here with
// sin x = cos(pi/2 - x), cos x = sin(pi/2 - x), at a cost of at most a unit in the last place.
void sinCos(long double x, long double& sine, long double& cosine)
{
    constexpr long double kHalfPi = kPi / 2;
    const long double size = std::fabs(x);
    if (size <= kPi / 4 || size > kHalfPi) {
        sincosl(x, &sine, &cosine);
        return;
    }
    long double sineRest = 0, cosineRest = 0;
    sincosl(x > 0 ? kHalfPi - x : -kHalfPi - x, &sineRest, &cosineRest);
    sine = x > 0 ? cosineRest : -cosineRest;
    cosine = x > 0 ? sineRest : -sineRest;
}

// Inserts c before the 1-based position, or appends it when the text is shorter.
void insertAt(std::string& text, std::size_t position, char c)
{
    if (position - 1 > text.size())
        text.push_back(c);
    else
        text.insert(position - 1, 1, c);
}

// The seconds of the day of a time whose first six characters are hhmmss digits of a real time
// of day, as displayTime would read them; -1 for every other time, which the full reading takes.
int plainSecondsOfDay(std::string_view time, char timeChar)
{
    return timeChar >= '0' && timeChar <= '9' ? -1 : clockSeconds(time);
}

// The haversine distance in double precision on the same sphere, or nothing for positions beyond
// a turn of the globe. It is the same function as the long double computation below; where the
// positions are less than kEstimateRangeMetres apart, both lie within a millimetre of the true
// value (the long double one within a tenth of one even at half a metre, where its cosine
// formula loses most digits).
constexpr double kEstimateRangeMetres = 1000000;

std::optional<double> estimatedMetres(long double lat1, long double lon1, long double lat2, long double lon2)
{
    constexpr long double kRange = 360;
    if (!(std::fabs(lat1) <= kRange) || !(std::fabs(lat2) <= kRange) || !(std::fabs(lon1) <= kRange) ||
        !(std::fabs(lon2) <= kRange))
        return std::nullopt;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    constexpr double kMetresPerRadian = 111120.0 / kRadians;
    const double phi1 = static_cast<double>(lat1) * kRadians;
    const double phi2 = static_cast<double>(lat2) * kRadians;
    const double halfLat = std::sin((phi2 - phi1) / 2);
    const double halfLon = std::sin(static_cast<double>(lon2 - lon1) * kRadians / 2);
    const double h = halfLat * halfLat + std::cos(phi1) * std::cos(phi2) * halfLon * halfLon;
    return 2 * std::asin(std::sqrt(std::min(1.0, h))) * kMetresPerRadian;
}

// The whole metres of the estimate where it lies more than a centimetre from a half metre, a
// hundred times both errors: the long double distance rounds to the same. Nothing elsewhere.
std::optional<int> roundedEstimate(double metres)
{
    constexpr double kMarginMetres = 0.01;
    if (!(metres >= 0 && metres < kEstimateRangeMetres))
        return std::nullopt;
    const double whole = std::floor(metres);
    if (!(std::fabs(metres - whole - 0.5) > kMarginMetres))
        return std::nullopt;
    return static_cast<int>(metres - whole < 0.5 ? whole : whole + 1);
}

// An upper bound of the cosine of an angle of at most a quarter turn: 1 - x^2/2 + x^4/24, which
// no cosine exceeds, and within a thousandth of it up to 60 degrees.
double cosineBound(double x)
{
    const double x2 = x * x;
    return std::min(1.0, 1 - x2 * 0.5 + x2 * x2 * (1.0 / 24));
}

// Whether the great circle between the positions is certainly shorter than metres, told without
// a sine: the haversine h = sin^2(dlat/2) + cos(lat1) cos(lat2) sin^2(dlon/2) is at most H, with
// x^2 for sin^2 x and the cosines bounded from above, and the distance 2R asin(sqrt h) is then at
// most 2R sqrt(H / (1 - H)), as asin y <= y / sqrt(1 - y^2): below metres exactly when
// 4 R^2 H < metres^2 (1 - H). Double precision errs by far less than the caller's margin. False
// for latitudes beyond the poles, where the bound fails.
bool haversineBoundBelow(long double lat1, long double lon1, long double lat2, long double lon2, double metres)
{
    constexpr long double kQuarterTurn = 90;
    if (!(std::fabs(lat1) <= kQuarterTurn) || !(std::fabs(lat2) <= kQuarterTurn))
        return false;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    constexpr double kMetresPerRadian = 111120.0 / kRadiansPerDegree;
    const double halfLat = static_cast<double>(lat2 - lat1) * (kRadiansPerDegree / 2);
    const double halfLon = static_cast<double>(lon2 - lon1) * (kRadiansPerDegree / 2);
    const double cosines = cosineBound(static_cast<double>(lat1) * kRadiansPerDegree) *
                           cosineBound(static_cast<double>(lat2) * kRadiansPerDegree);
    const double bound = halfLat * halfLat + cosines * halfLon * halfLon;
    return 4 * kMetresPerRadian * kMetresPerRadian * bound < metres * metres * (1 - bound);
}

// The distance by the spherical law of cosines in long double.
int exactMetres(long double lat1, long double lon1, long double lat2, long double lon2)
{
    const long double delta = std::fabs(lon1 - lon2);
    long double sin1 = 0, cos1 = 0, sin2 = 0, cos2 = 0;
    sinCos(radians(lat1), sin1, cos1);
    sinCos(radians(lat2), sin2, cos2);
    const long double x = sin1 * sin2 + cos1 * cos2 * std::cos(radians(delta));
    const long double sigma = std::atan2(std::sqrt(1.0L - x * x), x);
    const long double metres = sigma * 180.0L / kPi * 111.12L * 1000.0L;
    // Rounding can push |x| past 1 and inputs can be out of range: no distance then.
    if (!std::isfinite(metres) || std::fabs(metres) > static_cast<long double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(std::nearbyint(metres)); // halves to even in the default rounding mode
}

} // namespace

double greatCircleDistance(long double lat1, long double lon1, long double lat2, long double lon2)
{
    return estimatedMetres(lat1, lon1, lat2, lon2).value_or(0.0);
}

int greatCircleMetres(long double lat1, long double lon1, long double lat2, long double lon2)
{
    // Before the first fix every reference is (0, 0): no first position, no distance.
    if (lat1 == 0 && lon1 == 0)
        return 0;
    // The sines and cosines in long double cost most of a run that writes every fix.
    if (const std::optional<double> estimate = estimatedMetres(lat1, lon1, lat2, lon2)) {
        if (const std::optional<int> metres = roundedEstimate(*estimate))
            return *metres;
    }
    return exactMetres(lat1, lon1, lat2, lon2);
}

bool certainlyCloserThan(long double lat1, long double lon1, long double lat2, long double lon2, int limit)
{
    // The distance computed in long double is within a millimetre of the true one on its sphere,
    // and so is the haversine estimate; a margin of metres leaves no doubt. Positions beyond a
    // turn of the globe, and the missing first position, are left to the exact computation.
    constexpr double kMarginMetres = 2;
    if (limit <= kMarginMetres || (lat1 == 0 && lon1 == 0))
        return false;
    // No path between the positions is shorter than the great circle; the one along the meridian
    // and then along the parallel is at most |dlat| + |dlon| degrees long. Most pairs lie that
    // close or within a bound of the haversine, and then no sine is needed.
    constexpr long double kMetresPerDegree = 111120;
    if ((std::fabs(lat2 - lat1) + std::fabs(lon2 - lon1)) * kMetresPerDegree < limit - kMarginMetres ||
        haversineBoundBelow(lat1, lon1, lat2, lon2, limit - kMarginMetres))
        return true;
    const std::optional<double> estimate = estimatedMetres(lat1, lon1, lat2, lon2);
    return estimate && *estimate < limit - kMarginMetres;
}

int wholeDegrees(std::string_view course)
{
    // Courses are short: a loop beats a library search.
    std::size_t dot = 0;
    while (dot < course.size() && course[dot] != '.')
        ++dot;
    // One to three digits before the '.', as every receiver writes a course, read here; anything
    // else gets the full reading and its errors.
    if (dot >= 1 && dot <= 3 && dot < course.size()) {
        int degrees = 0;
        bool digits = true;
        for (std::size_t i = 0; i < dot; ++i) {
            digits = digits && course[i] >= '0' && course[i] <= '9';
            degrees = degrees * 10 + (course[i] - '0');
        }
        if (digits)
            return degrees;
    }
    return parseInteger(dot == course.size() ? std::string_view{} : course.substr(0, dot));
}

HeadingChange headingChange(std::string_view a, std::string_view b, int maxTurn)
{
    const int courseA = wholeDegrees(a);
    return headingChange(courseA, wholeDegrees(b), maxTurn);
}

HeadingChange headingChange(int courseA, int courseB, int maxTurn)
{
    const long long hi = std::max(courseA, courseB);
    const long long lo = std::min(courseA, courseB);
    // Both courses within maxTurn of north, on its two sides: measure across north.
    const long long d =
        (hi + maxTurn > 360 && lo - maxTurn < 0) ? 360 - hi + lo : static_cast<long long>(courseA) - courseB;
    const long long size = d < 0 ? -d : d;
    return {static_cast<int>(std::min<long long>(size, std::numeric_limits<int>::max())), size > maxTurn};
}

int clockSeconds(std::string_view time)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (time.size() < 6 || !std::all_of(time.begin(), time.begin() + 6, isDigit))
        return -1;
    const auto two = [time](std::size_t at) { return (time[at] - '0') * 10 + (time[at + 1] - '0'); };
    const int hours = two(0);
    const int minutes = two(2);
    const int seconds = two(4);
    if (hours > 23 || minutes > 59 || seconds > 59)
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

int secondsOfDay(std::string_view time)
{
    const long long hours = parseInteger(cutText(time, 1, 2));
    const long long minutes = parseInteger(cutText(time, 3, 2));
    const long long seconds = parseInteger(cutText(time, 5, 2));
    return static_cast<int>(hours * 3600 + minutes * 60 + seconds);
}

int secondsBetween(std::string_view a, std::string_view b)
{
    return secondsOfDay(b) - secondsOfDay(a);
}

std::string displayTime(std::string_view time, const RunOptions& options)
{
    long long seconds = plainSecondsOfDay(time, options.timeChar);
    if (seconds < 0) {
        std::string text(cutText(time, 1, 6));
        insertAt(text, 3, options.timeChar);
        insertAt(text, 6, options.timeChar);
        seconds = parseTimeOfDay(text, options.timeChar);
    }
    const long long shifted = seconds + 3600LL * options.timeCorrection;
    const long long ofDay = ((shifted % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return formatLongTime(static_cast<int>(ofDay), options);
}

} // namespace kolvanto::core
