// The route fitting's benchmark: the largest deviation of the valid fixes from a route reduced to
// a point budget, Kolvanto's against GPSBabel's simplify filter on the same fixes, and the time of
// the fitting on a long log.
//
//     fit_compare compare GPSBABEL WORKDIR LOG...   every log into 50 and 250 points, both ways
//     fit_compare time LOG                          the times of reading, budget and shape rule
//
// Both routes are measured by one function (largestDeviation below): every valid fix against the
// great-circle segment between the route points that bracket it, on the sphere, independent of the
// fitting's own plane measure. GPSBabel reads the fixes from a log of GGA sentences that this
// program writes from the valid fixes, so both start from the same positions; its points are found
// back among the fixes by their positions.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"
#include "route/fitting/PointBudget.h"
#include "route/fitting/ShapePoints.h"

namespace {

using kolvanto::route::fitting::PickedPoint;
using kolvanto::route::fitting::PointKind;
using kolvanto::route::fitting::TrackFix;

constexpr double earthRadius = 6371008.8;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<TrackFix> validFixes(const std::string& text)
{
    kolvanto::core::RunOptions options;
    std::vector<TrackFix> track;
    for (const kolvanto::route::TrackPoint& point :
         kolvanto::route::logTrack(kolvanto::route::splitLines(text), options)) {
        TrackFix fix;
        fix.latitude = point.latitude;
        fix.longitude = point.longitude;
        track.push_back(fix);
    }
    return track;
}

struct Vec {
    double x, y, z;
};

Vec unit(const TrackFix& fix)
{
    const double lat = fix.latitude * std::numbers::pi / 180;
    const double lon = fix.longitude * std::numbers::pi / 180;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double angleBetween(Vec a, Vec b)
{
    return std::atan2(std::sqrt(dot(cross(a, b), cross(a, b))), dot(a, b));
}

// The distance in metres of p from the great-circle arc a-b: across the arc where p's foot falls
// on it, else to the nearer end.
double arcDistance(Vec p, Vec a, Vec b)
{
    Vec normal = cross(a, b);
    const double length = std::sqrt(dot(normal, normal));
    if (length < 1e-15)
        return angleBetween(p, a) * earthRadius;
    normal = {normal.x / length, normal.y / length, normal.z / length};
    const double across = std::asin(std::clamp(dot(p, normal), -1.0, 1.0));
    // The foot lies on the arc when it is on a's side of b's end plane and on b's side of a's.
    const bool within = dot(cross(a, p), normal) >= 0 && dot(cross(p, b), normal) >= 0;
    if (within)
        return std::abs(across) * earthRadius;
    return std::min(angleBetween(p, a), angleBetween(p, b)) * earthRadius;
}

// The largest distance of any fix from the arc between the route points (fix indices, ascending)
// that bracket it.
double largestDeviation(const std::vector<TrackFix>& track, const std::vector<int>& routeFixes)
{
    double largest = 0;
    for (std::size_t i = 0; i + 1 < routeFixes.size(); ++i) {
        const Vec a = unit(track[static_cast<std::size_t>(routeFixes[i])]);
        const Vec b = unit(track[static_cast<std::size_t>(routeFixes[i + 1])]);
        for (int fix = routeFixes[i]; fix <= routeFixes[i + 1]; ++fix)
            largest = std::max(largest, arcDistance(unit(track[static_cast<std::size_t>(fix)]), a, b));
    }
    return largest;
}

std::string nmeaSentence(const std::string& body)
{
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string coordinate(double degrees, int degreeDigits)
{
    const double magnitude = std::abs(degrees);
    int whole = static_cast<int>(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    if (minutes >= 59.9999995) {
        ++whole;
        minutes = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%09.6f", degreeDigits, whole, minutes);
    return text;
}

// The fixes as a log of GGA sentences, one a second, after a ZDA sentence that gives GPSBabel the
// date it needs to keep the fixes.
void writeGgaLog(const std::vector<TrackFix>& track, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << nmeaSentence("GPZDA,000000.00,17,06,2024,00,00");
    for (std::size_t i = 0; i < track.size(); ++i) {
        const long second = static_cast<long>(i % 86400);
        char time[16];
        std::snprintf(time, sizeof time, "%02ld%02ld%02ld", second / 3600, second / 60 % 60, second % 60);
        const TrackFix& fix = track[i];
        out << nmeaSentence("GPGGA," + std::string(time) + "," + coordinate(fix.latitude, 2) + "," +
                            (fix.latitude < 0 ? "S" : "N") + "," + coordinate(fix.longitude, 3) + "," +
                            (fix.longitude < 0 ? "W" : "E") + ",1,08,0.9,500.0,M,46.9,M,,");
    }
}

// GPSBabel's points, found back among the fixes in order by their positions.
std::vector<int> gpxPointFixes(const std::string& gpx, const std::vector<TrackFix>& track)
{
    std::vector<int> fixes;
    std::size_t at = 0;
    int next = 0;
    while ((at = gpx.find("<trkpt lat=\"", at)) != std::string::npos) {
        at += 12;
        const double lat = std::stod(gpx.substr(at));
        const std::size_t lonAt = gpx.find("lon=\"", at) + 5;
        const double lon = std::stod(gpx.substr(lonAt));
        while (next < static_cast<int>(track.size()) &&
               (std::abs(track[static_cast<std::size_t>(next)].latitude - lat) > 1e-6 ||
                std::abs(track[static_cast<std::size_t>(next)].longitude - lon) > 1e-6))
            ++next;
        if (next == static_cast<int>(track.size()))
            throw std::runtime_error("a GPSBabel point is no fix of the track");
        fixes.push_back(next++);
    }
    return fixes;
}

std::vector<PickedPoint> everyFix(std::size_t count)
{
    std::vector<PickedPoint> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({static_cast<int>(i), i == 0 ? PointKind::Start : PointKind::Rule, 0});
    return points;
}

std::string baseName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

int compare(const std::string& gpsbabel, const std::string& work, const std::vector<std::string>& logs)
{
    std::vector<double> ratios;
    bool neverLarger = true;
    std::printf("%-48s %7s %6s %12s %12s %7s\n", "log", "fixes", "budget", "kolvanto m", "gpsbabel m", "ratio");
    for (const std::string& log : logs) {
        const std::vector<TrackFix> original = validFixes(readFile(log));
        const std::string ggaLog = work + "/fixes.nmea";
        writeGgaLog(original, ggaLog);
        // Both start from the positions as the written log gives them.
        const std::vector<TrackFix> track = validFixes(readFile(ggaLog));
        for (const int budget : {50, 250}) {
            if (static_cast<int>(track.size()) <= budget)
                continue;
            const auto result = kolvanto::route::fitting::reduceToBudget(track, everyFix(track.size()), budget);
            const double ours = largestDeviation(track, result.kept);
            const std::string gpx = work + "/simplified.gpx";
            const std::string command = gpsbabel + " -i nmea -f '" + ggaLog +
                                        "' -x simplify,count=" + std::to_string(budget) + " -o gpx -F '" + gpx + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "gpsbabel failed on %s\n", log.c_str());
                return 2;
            }
            const std::vector<int> theirFixes = gpxPointFixes(readFile(gpx), track);
            const double theirs = largestDeviation(track, theirFixes);
            const double ratio = theirs > 0 ? ours / theirs : (ours > 0 ? INFINITY : 1.0);
            ratios.push_back(ratio);
            neverLarger = neverLarger && ours <= theirs + 1e-6;
            std::printf("%-48s %7zu %6d %12.2f %12.2f %7.3f%s\n", baseName(log).c_str(), track.size(), budget, ours,
                        theirs, ratio, theirFixes.size() == result.kept.size() ? "" : "  (point counts differ)");
        }
    }
    if (ratios.empty())
        return 1;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    std::printf("%zu comparisons; median ratio %.3f (goal at most 0.800); never larger: %s\n", n, median,
                neverLarger ? "yes" : "NO");
    return median <= 0.8 && neverLarger ? 0 : 1;
}

// Wall and CPU seconds since a start, as text: on a shared machine the CPU time is the steadier.
struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();

    std::string text() const
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.3f s (cpu %.3f s)",
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
                      static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
        return buffer;
    }
};

int time(const std::string& log)
{
    Stopwatch watch;
    const std::vector<TrackFix> track = validFixes(readFile(log));
    std::printf("read %zu valid fixes: %s\n", track.size(), watch.text().c_str());
    const std::vector<PickedPoint> points = everyFix(track.size());
    watch = Stopwatch();
    const auto result = kolvanto::route::fitting::reduceToBudget(track, points, 250);
    std::printf("every fix into 250 points: %s, largest deviation %.1f m\n", watch.text().c_str(),
                result.largestDeviationMetres);
    watch = Stopwatch();
    const std::vector<PickedPoint> ends = {points.front(), {static_cast<int>(track.size()) - 1, PointKind::End, 0}};
    const std::size_t shaped = kolvanto::route::fitting::addShapePoints(track, ends, 10).size();
    std::printf("shape within 10 m from the ends: %s, %zu points\n", watch.text().c_str(), shaped);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "compare")
        return compare(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    if (args.size() == 2 && args[0] == "time")
        return time(args[1]);
    std::cerr << "usage: fit_compare compare GPSBABEL WORKDIR LOG... | fit_compare time LOG\n";
    return 2;
}
