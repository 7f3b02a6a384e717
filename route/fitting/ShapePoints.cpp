#include "route/fitting/ShapePoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "route/fitting/TrackGeometry.h"

namespace kolvanto::route::fitting {

namespace {

// True when every fix strictly between the two lies within the limit of the segment joining them.
bool holds(const TrackGeometry& geometry, int from, int to, double limit)
{
    const TrackGeometry::Segment segment(geometry, from, to);
    for (int fix = from + 1; fix < to; ++fix) {
        if (!(segment.metresFrom(fix) <= limit))
            return false;
    }
    return true;
}

// The directions from one fix in which a segment can still hold every fix passed so far: a
// segment holds a fix only where the ray from its start through its end passes within the limit of
// the fix, so a fix farther than the limit narrows the directions to a sector about its own
// direction. Once no direction is left, no later end can hold the fixes passed.
class Sector {
public:
    Sector(const TrackGeometry& geometry, int from, double limit)
        : m_geometry(geometry), m_from(from),
          m_scaleX(metresPerDegree * std::cos(geometry.y(from) * std::numbers::pi / 180.0)),
          // The sector is measured about the start's latitude, the limit about each segment's
          // middle: a little slack keeps the sector the wider of the two.
          m_limit(limit * 1.001 + 0.01)
    {
    }

    // Whether the fix's direction lies within the sector of the fixes passed so far.
    bool admits(int fix) const
    {
        if (!m_narrowed)
            return true;
        const double angle = relative(fix);
        return angle >= m_low && angle <= m_high;
    }

    // Narrows the sector by a fix passed; false when no direction is left.
    bool pass(int fix)
    {
        const double east = (m_geometry.x(fix) - m_geometry.x(m_from)) * m_scaleX;
        const double north = (m_geometry.y(fix) - m_geometry.y(m_from)) * metresPerDegree;
        const double distance = std::hypot(east, north);
        if (distance <= m_limit)
            return true;
        const double halfWidth = std::asin(m_limit / distance);
        if (!m_narrowed) {
            m_narrowed = true;
            m_reference = std::atan2(north, east);
            m_low = -halfWidth;
            m_high = halfWidth;
            return true;
        }
        const double angle = relative(fix);
        m_low = std::max(m_low, angle - halfWidth);
        m_high = std::min(m_high, angle + halfWidth);
        return m_low <= m_high;
    }

private:
    // The fix's direction from the start, relative to the reference direction, in (-pi, pi].
    double relative(int fix) const
    {
        const double east = (m_geometry.x(fix) - m_geometry.x(m_from)) * m_scaleX;
        const double north = (m_geometry.y(fix) - m_geometry.y(m_from)) * metresPerDegree;
        double angle = std::atan2(north, east) - m_reference;
        if (angle > std::numbers::pi)
            angle -= 2 * std::numbers::pi;
        if (angle <= -std::numbers::pi)
            angle += 2 * std::numbers::pi;
        return angle;
    }

    const TrackGeometry& m_geometry;
    int m_from;
    double m_scaleX;
    double m_limit;
    bool m_narrowed = false;
    double m_reference = 0;
    double m_low = 0;
    double m_high = 0;
};

// The farthest fix after from, up to to, that the next point can be written on: the ends the
// sector admits are the only ones that can hold, and the farthest of them that holds is taken.
int farthestReach(const TrackGeometry& geometry, int from, int to, double limit)
{
    Sector sector(geometry, from, limit);
    std::vector<int> candidates;
    for (int end = from + 1; end <= to; ++end) {
        if (sector.admits(end))
            candidates.push_back(end);
        if (!sector.pass(end))
            break;
    }
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (holds(geometry, from, *it, limit))
            return *it;
    }
    // from + 1 always holds: there is no fix between.
    return from + 1;
}

} // namespace

std::vector<PickedPoint> addShapePoints(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points,
                                        double maxDeviationMetres)
{
    const TrackGeometry geometry(track);
    const double limit = std::isnan(maxDeviationMetres) ? 0.0 : std::max(0.0, maxDeviationMetres);
    std::vector<PickedPoint> result;
    result.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        result.push_back(points[i]);
        if (i + 1 == points.size())
            break;
        const int end = points[i + 1].fixIndex;
        for (int at = points[i].fixIndex; at < end;) {
            at = farthestReach(geometry, at, end, limit);
            if (at < end)
                result.push_back({at, PointKind::Shape, 0});
        }
    }
    return result;
}

} // namespace kolvanto::route::fitting
