#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "route/fitting/FittingTypes.h"

namespace kolvanto::route::fitting {

// Metres of the earth's mean radius per degree.
inline constexpr double metresPerDegree = 6371008.8 * 3.14159265358979323846 / 180.0;

// Longitudes unwrapped along a track, fix by fix: each is the longitude given plus whole turns,
// so that consecutive fixes never differ by more than 180 degrees and a track over longitude 180
// stays continuous. A fix's value depends only on its longitude and the turns counted before it,
// so a stretch of the track unwrapped on its own, from the turns counted up to it, gives the same
// values to the last bit as the whole track.
class LongitudeUnwrapping {
public:
    double next(double longitude)
    {
        if (m_started) {
            const double step = longitude - m_previous;
            if (step > 180 || step < -180)
                m_turns -= std::round(step / 360.0);
        }
        m_started = true;
        m_previous = longitude;
        return longitude + 360.0 * m_turns;
    }

private:
    bool m_started = false;
    double m_previous = 0;
    double m_turns = 0;
};

// The track's positions in the plane the fitting measures in, and the cross-track measure.
//
// Each fix keeps its latitude and a longitude unwrapped along the track (consecutive fixes never
// differ by more than 180 degrees, so a track over longitude 180 stays continuous). The distance of
// a fix P from the segment A-B is the plane distance in the equirectangular projection about the
// segment's middle latitude: x = R * longitude * cos(middle latitude), y = R * latitude, with the
// earth's mean radius R, and P's foot clamped to the segment (beyond an end the distance to that
// end). Against the great-circle distance the measure errs by about tan(latitude) * (latitude
// difference in radians) of itself: under 1 % where the segment and the fix lie within 50 km of
// latitude below 60 degrees, under 0.2 % within 10 km, which covers every segment a route keeps
// near its road. Near the poles (above 85 degrees) the measure is coarse.
//
// All segments' projections differ only by a scale along x, an affine map, so the convex hull of
// fixes in the (longitude, latitude) plane is their convex hull in every segment's projection:
// the largest distance of a set of fixes from a segment, a convex function, lies at a hull vertex.
class TrackGeometry {
public:
    explicit TrackGeometry(const std::vector<TrackFix>& track);
    // Positions already unwrapped along their track (see LongitudeUnwrapping), as they are.
    TrackGeometry(std::vector<double> latitudes, std::vector<double> unwrappedLongitudes);

    int size() const { return static_cast<int>(m_latitude.size()); }
    double x(int fix) const { return m_longitude[static_cast<std::size_t>(fix)]; }
    double y(int fix) const { return m_latitude[static_cast<std::size_t>(fix)]; }

    // The cross-track measure of one segment, set up once for many fixes.
    class Segment {
    public:
        Segment(const TrackGeometry& geometry, int from, int to);
        // The distance of the fix from the segment, metres. Inline: the fitting asks it of
        // every fix many times over.
        double metresFrom(int fix) const
        {
            const double px = (m_geometry.x(fix) - m_originX) * m_scaleX;
            const double py = (m_geometry.y(fix) - m_originY) * metresPerDegree;
            double along = 0;
            // A segment of no length measures the distance to its one point.
            if (m_lengthSquared > 0)
                along = std::clamp((px * m_dx + py * m_dy) / m_lengthSquared, 0.0, 1.0);
            const double ex = px - along * m_dx;
            const double ey = py - along * m_dy;
            return std::sqrt(ex * ex + ey * ey);
        }

    private:
        const TrackGeometry& m_geometry;
        double m_originX, m_originY; // degrees of the segment's start
        double m_scaleX;             // metres per degree of longitude about the middle latitude
        double m_dx, m_dy;           // the segment in metres
        double m_lengthSquared;
    };

    // The largest distance in metres of the fixes first..last (inclusive) from the segment from-to.
    double largestDeviation(int from, int to, int first, int last) const;

private:
    std::vector<double> m_latitude;  // degrees
    std::vector<double> m_longitude; // degrees, unwrapped along the track
};

} // namespace kolvanto::route::fitting
