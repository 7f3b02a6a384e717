#pragma once

#include <vector>

#include "route/fitting/FittingTypes.h"
#include "route/fitting/TrackGeometry.h"

namespace kolvanto::route::fitting {

// Adds points of kind Shape so that every track fix between two route points lies within
// maxDeviationMetres of the segment joining the route points that bracket it (the measure of
// TrackGeometry). Returns the points with the added ones, in track order; the given points keep
// their order and values. The points must be in track order; fixes before the first point and
// after the last are bracketed by no segment and add nothing. A limit of 0 or less (or NaN) asks
// for every fix off the segment, to rounding, to become a point.
//
// Between two route points the shape points are chosen greedily: from the last point, the
// farthest fix that can be the next point while the fixes in between stay within the limit (a
// segment is taken only after all its fixes were measured, so the guarantee is exact). The
// farthest reach is found by narrowing the sector of directions that can still hold the fixes
// passed (a necessary condition that ends the search where it empties) and measuring the ends it
// admits from the farthest back. Greedy reach is not always the fewest (the exact fewest needs a
// search over all pairs of fixes, quadratic and more); on road-like tracks it adds under a tenth
// more points than the fewest, and on a road its cost is about linear in the fixes.
//
// With the rules: shape points are added after the rules have picked their points and are not
// held back by the minimum distance between points (which would break the guarantee wherever the
// road bends sharply within the minimum distance); the rules' own points keep their minimum
// distance among themselves. With a point budget: the budget is applied after the shape points
// and wins: it weighs shape points like the rules' points by the shape they hold, and the route's
// largest deviation is then that of the budget's result, reported with it, and may exceed the limit.
std::vector<PickedPoint> addShapePoints(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points,
                                        double maxDeviationMetres);

// The shape points of a track that comes fix by fix, as addShapePoints chooses them over the whole
// track: it holds the fixes from the last route point's fix on, and when the next route point
// comes, chooses the shape points before it. So a run can write them in one pass over the log,
// holding no more than the fixes between two route points.
class ShapeStream {
public:
    explicit ShapeStream(double maxDeviationMetres);

    // The track's next fix.
    void addFix(double latitude, double longitude);
    // The fixes held: the last route point's fix, once there is one, and the fixes after it.
    int fixCount() const { return static_cast<int>(m_latitudes.size()); }

    // A route point on the last fix added, or before any fix on the next one to come: the shape
    // points before it, as indices among the fixes held, ascending. The fixes held then begin with
    // the point's fix.
    std::vector<int> pointOnLastFix();

    // The route's largest deviation so far (see route::largestDeviation), NaN below two points,
    // and the shape points added.
    double largestDeviation() const;
    int shapePoints() const { return m_shapePoints; }

private:
    double m_limit;
    LongitudeUnwrapping m_unwrapping;
    std::vector<double> m_latitudes;
    std::vector<double> m_longitudes; // unwrapped along the whole track
    int m_points = 0;                 // route points so far, shape points included
    int m_shapePoints = 0;
    double m_largestDeviation = 0;
};

} // namespace kolvanto::route::fitting
