#include "route/fitting/TrackGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kolvanto::route::fitting {

TrackGeometry::TrackGeometry(const std::vector<TrackFix>& track)
{
    m_latitude.reserve(track.size());
    m_longitude.reserve(track.size());
    LongitudeUnwrapping unwrapping;
    for (const TrackFix& fix : track) {
        m_latitude.push_back(fix.latitude);
        m_longitude.push_back(unwrapping.next(fix.longitude));
    }
}

TrackGeometry::TrackGeometry(std::vector<double> latitudes, std::vector<double> unwrappedLongitudes)
    : m_latitude(std::move(latitudes)), m_longitude(std::move(unwrappedLongitudes))
{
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
