#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RouteTestSupport.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"
#include "route/fitting/FittingTypes.h"

namespace kolvanto::test {

using route::fitting::PickedPoint;
using route::fitting::PointKind;
using route::fitting::TrackFix;

inline constexpr double originLatitude = 48.0;
inline constexpr double originLongitude = 11.0;
inline constexpr double metresPerDegreeLatitude = 6371008.8 * std::numbers::pi / 180.0;

// A fix so many metres east and north of 48 N 11 E, at a second of 2024-06-17 (UTC).
inline TrackFix fixAt(double east, double north, double second = std::nan(""))
{
    TrackFix fix;
    fix.latitude = originLatitude + north / metresPerDegreeLatitude;
    fix.longitude =
        originLongitude + east / (metresPerDegreeLatitude * std::cos(originLatitude * std::numbers::pi / 180.0));
    fix.seconds = std::isnan(second) ? second : 1718582400.0 + second;
    return fix;
}

// A track through the given (east, north) metres, one fix a second.
inline std::vector<TrackFix> trackThrough(const std::vector<std::pair<double, double>>& metres)
{
    std::vector<TrackFix> track;
    for (const auto& [east, north] : metres)
        track.push_back(fixAt(east, north, static_cast<double>(track.size())));
    return track;
}

// One point on every fix: the start, rule points, and the end.
inline std::vector<PickedPoint> pointOnEveryFix(std::size_t fixes)
{
    std::vector<PickedPoint> points;
    for (std::size_t i = 0; i < fixes; ++i) {
        const PointKind kind = i == 0 ? PointKind::Start : i + 1 == fixes ? PointKind::End : PointKind::Rule;
        points.push_back({static_cast<int>(i), kind, 0});
    }
    return points;
}

// The distance of p from the segment a-b, metres, in the plane about the segment's middle
// latitude; written out plainly as the measure the fitting promises.
inline double bruteDistance(const TrackFix& p, const TrackFix& a, const TrackFix& b)
{
    const double scaleX =
        metresPerDegreeLatitude * std::cos((a.latitude + b.latitude) / 2.0 * std::numbers::pi / 180.0);
    const double bx = (b.longitude - a.longitude) * scaleX;
    const double by = (b.latitude - a.latitude) * metresPerDegreeLatitude;
    const double px = (p.longitude - a.longitude) * scaleX;
    const double py = (p.latitude - a.latitude) * metresPerDegreeLatitude;
    double t = bx * bx + by * by > 0 ? (px * bx + py * by) / (bx * bx + by * by) : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(px - t * bx, py - t * by);
}

// The largest distance of any fix from the segment of the consecutive points that bracket it.
inline double bruteDeviation(const std::vector<TrackFix>& track, const std::vector<int>& pointFixes)
{
    double largest = 0;
    for (std::size_t i = 0; i + 1 < pointFixes.size(); ++i) {
        const TrackFix& a = track[static_cast<std::size_t>(pointFixes[i])];
        const TrackFix& b = track[static_cast<std::size_t>(pointFixes[i + 1])];
        for (int fix = pointFixes[i]; fix <= pointFixes[i + 1]; ++fix)
            largest = std::max(largest, bruteDistance(track[static_cast<std::size_t>(fix)], a, b));
    }
    return largest;
}

// The valid fixes of every real log of the corpus that holds at least minFixes, by name.
inline std::vector<std::pair<std::string, std::vector<TrackFix>>> realTracks(std::size_t minFixes)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> logs;
    for (const fs::directory_entry& entry : fs::directory_iterator(KOLVANTO_CORPUS_DIR))
        if (entry.path().extension() == ".nmea")
            logs.push_back(entry.path());
    std::sort(logs.begin(), logs.end());
    std::vector<std::pair<std::string, std::vector<TrackFix>>> tracks;
    const core::RunOptions options = RouteBench().options;
    for (const fs::path& log : logs) {
        std::ifstream in(log, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        std::vector<TrackFix> track;
        for (const route::TrackPoint& point : route::logTrack(route::splitLines(text), options)) {
            TrackFix fix;
            fix.latitude = point.latitude;
            fix.longitude = point.longitude;
            track.push_back(fix);
        }
        if (track.size() >= minFixes)
            tracks.emplace_back(log.filename().string(), std::move(track));
    }
    return tracks;
}

} // namespace kolvanto::test
