#include "route/fitting/ShapePoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "route/fitting/GreedyReach.h"

namespace kolvanto::route::fitting {

namespace {

double limitOf(double maxDeviationMetres)
{
    return std::isnan(maxDeviationMetres) ? 0.0 : std::max(0.0, maxDeviationMetres);
}

// The shape points between two route points on the fixes from and end, appended in order.
template <class AddPoint>
void shapeSegment(const TrackGeometry& geometry, int from, int end, double limit, AddPoint addPoint)
{
    for (int at = from; at < end;) {
        const int anchor = at;
        const int reach = farthestHolding(
            geometry, anchor, end - anchor, [anchor](int k) { return anchor + 1 + k; }, limit, ReachSearch::Exhaustive);
        // The next fix always holds: there is no fix between.
        at = reach < 0 ? anchor + 1 : anchor + 1 + reach;
        if (at < end)
            addPoint(at);
    }
}

} // namespace

std::vector<PickedPoint> addShapePoints(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points,
                                        double maxDeviationMetres)
{
    const TrackGeometry geometry(track);
    const double limit = limitOf(maxDeviationMetres);
    std::vector<PickedPoint> result;
    result.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        result.push_back(points[i]);
        if (i + 1 < points.size())
            shapeSegment(geometry, points[i].fixIndex, points[i + 1].fixIndex, limit, [&result](int fix) {
                result.push_back({fix, PointKind::Shape, 0});
            });
    }
    return result;
}

ShapeStream::ShapeStream(double maxDeviationMetres) : m_limit(limitOf(maxDeviationMetres)) {}

void ShapeStream::addFix(double latitude, double longitude)
{
    m_latitudes.push_back(latitude);
    m_longitudes.push_back(m_unwrapping.next(longitude));
}

std::vector<int> ShapeStream::pointOnLastFix()
{
    std::vector<int> shapes;
    const int last = fixCount() - 1;
    if (m_points > 0 && last > 0) {
        const TrackGeometry geometry(std::move(m_latitudes), std::move(m_longitudes));
        shapeSegment(geometry, 0, last, m_limit, [&shapes](int fix) { shapes.push_back(fix); });
        int from = 0;
        for (const int to : shapes) {
            m_largestDeviation = std::max(m_largestDeviation, geometry.largestDeviation(from, to, from, to));
            from = to;
        }
        m_largestDeviation = std::max(m_largestDeviation, geometry.largestDeviation(from, last, from, last));
        m_latitudes = {geometry.y(last)};
        m_longitudes = {geometry.x(last)};
    } else if (last > 0) {
        m_latitudes.erase(m_latitudes.begin(), m_latitudes.end() - 1);
        m_longitudes.erase(m_longitudes.begin(), m_longitudes.end() - 1);
    }
    m_points += 1 + static_cast<int>(shapes.size());
    m_shapePoints += static_cast<int>(shapes.size());
    return shapes;
}

double ShapeStream::largestDeviation() const
{
    return m_points < 2 ? std::numeric_limits<double>::quiet_NaN() : m_largestDeviation;
}

} // namespace kolvanto::route::fitting
