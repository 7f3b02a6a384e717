#include "core/TrackThinning.h"

#include <algorithm>
#include <cmath>

namespace kolvanto::core {

std::vector<WorldPoint> thinnedTrack(std::span<const WorldPoint> track, int zoom)
{
    std::vector<WorldPoint> thinned;
    if (track.empty())
        return thinned;
    const double scale = std::ldexp(1.0, zoom);
    double lastColumn = 0;
    double lastRow = 0;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const WorldPoint point{track[i].x * scale, track[i].y * scale};
        const double column = std::floor(point.x);
        const double row = std::floor(point.y);
        const bool samePixel = !thinned.empty() && column == lastColumn && row == lastRow;
        if (samePixel && i + 1 < track.size())
            continue;
        thinned.push_back(point);
        lastColumn = column;
        lastRow = row;
    }
    return thinned;
}

namespace {

bool segmentMeets(const WorldPoint& a, const WorldPoint& b, double left, double top, double right, double bottom)
{
    return std::max(a.x, b.x) >= left && std::min(a.x, b.x) <= right && std::max(a.y, b.y) >= top &&
           std::min(a.y, b.y) <= bottom;
}

} // namespace

std::vector<PointRun> visibleRuns(std::span<const WorldPoint> line, double left, double top, double right,
                                  double bottom)
{
    std::vector<PointRun> runs;
    if (line.size() == 1) {
        if (segmentMeets(line[0], line[0], left, top, right, bottom))
            runs.push_back({0, 0});
        return runs;
    }
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (!segmentMeets(line[i], line[i + 1], left, top, right, bottom))
            continue;
        if (!runs.empty() && runs.back().last == i)
            runs.back().last = i + 1;
        else
            runs.push_back({i, i + 1});
    }
    return runs;
}

} // namespace kolvanto::core
