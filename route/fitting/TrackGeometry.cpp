#include "route/fitting/TrackGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kolvanto::route::fitting {

TrackGeometry::TrackGeometry(const std::vector<TrackFix>& track)
{
    m_latitude.reserve(track.size());
    m_longitude.reserve(track.size());
    double previous = 0;
    double unwrapped = 0;
    for (const TrackFix& fix : track) {
        double step = m_longitude.empty() ? fix.longitude : fix.longitude - previous;
        // Over longitude 180 the short way round is the track's way.
        if (!m_longitude.empty())
            step -= 360.0 * std::round(step / 360.0);
        unwrapped += step;
        previous = fix.longitude;
        m_latitude.push_back(fix.latitude);
        m_longitude.push_back(unwrapped);
    }
}

TrackGeometry::Segment::Segment(const TrackGeometry& geometry, int from, int to)
    : m_geometry(geometry), m_originX(geometry.x(from)), m_originY(geometry.y(from))
{
    const double middle = (geometry.y(from) + geometry.y(to)) / 2.0 * std::numbers::pi / 180.0;
    m_scaleX = metresPerDegree * std::cos(middle);
    m_dx = (geometry.x(to) - m_originX) * m_scaleX;
    m_dy = (geometry.y(to) - m_originY) * metresPerDegree;
    m_lengthSquared = m_dx * m_dx + m_dy * m_dy;
}

double TrackGeometry::largestDeviation(int from, int to, int first, int last) const
{
    const Segment segment(*this, from, to);
    double largest = 0;
    for (int fix = first; fix <= last; ++fix)
        largest = std::max(largest, segment.metresFrom(fix));
    return largest;
}

} // namespace kolvanto::route::fitting
