#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "route/fitting/TrackGeometry.h"

namespace kolvanto::route::fitting {

// True when every fix strictly between the two lies within the limit of the segment joining them.
bool holdsWithin(const TrackGeometry& geometry, int from, int to, double limit);

// The directions from one fix in which a segment can still hold every fix passed so far: a
// segment holds a fix only where the ray from its start through its end passes within the limit of
// the fix, so a fix farther than the limit narrows the directions to a sector about its own
// direction. Once no direction is left, no later end can hold the fixes passed.
//
// The sector is kept as its two bounding directions (east, north), each sector narrower than a
// half turn, so that sides are told apart by the sign of a cross product: no angle is computed.
class Sector {
public:
    Sector(const TrackGeometry& geometry, int from, double limit)
        : m_geometry(geometry), m_fromX(geometry.x(from)), m_fromY(geometry.y(from)),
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
        const Direction to = directionOf(fix);
        return within(to, m_low, m_high);
    }

    // Narrows the sector by a fix passed; false when no direction is left.
    bool pass(int fix)
    {
        const Direction to = directionOf(fix);
        const double squared = to.east * to.east + to.north * to.north;
        if (squared <= m_limit * m_limit)
            return true;
        // The directions within the limit of the fix: its own turned either way by the angle whose
        // sine is limit / distance.
        const double distance = std::sqrt(squared);
        const double sine = m_limit / distance;
        const double cosine = std::sqrt(squared - m_limit * m_limit) / distance;
        const Direction unit = {to.east / distance, to.north / distance};
        const Direction low = {unit.east * cosine + unit.north * sine, unit.north * cosine - unit.east * sine};
        const Direction high = {unit.east * cosine - unit.north * sine, unit.north * cosine + unit.east * sine};
        if (!m_narrowed) {
            m_narrowed = true;
            m_low = low;
            m_high = high;
            return true;
        }
        // Two sectors each narrower than a half turn meet in one sector, bounded by the bound of
        // each that lies within the other; where neither does, they do not meet.
        const Direction oldLow = m_low;
        const Direction oldHigh = m_high;
        if (within(low, oldLow, oldHigh))
            m_low = low;
        else if (!within(oldLow, low, high))
            return false;
        if (within(high, oldLow, oldHigh))
            m_high = high;
        else if (!within(oldHigh, low, high))
            return false;
        return true;
    }

private:
    struct Direction {
        double east;
        double north;
    };

    Direction directionOf(int fix) const
    {
        return {(m_geometry.x(fix) - m_fromX) * m_scaleX, (m_geometry.y(fix) - m_fromY) * metresPerDegree};
    }

    // Whether the direction lies in the sector from low counterclockwise to high (narrower than a
    // half turn).
    static bool within(Direction direction, Direction low, Direction high)
    {
        return cross(low, direction) >= 0 && cross(direction, high) >= 0;
    }
    static double cross(Direction a, Direction b) { return a.east * b.north - a.north * b.east; }

    const TrackGeometry& m_geometry;
    double m_fromX, m_fromY;
    double m_scaleX;
    double m_limit;
    bool m_narrowed = false;
    Direction m_low{0, 0};
    Direction m_high{0, 0};
};

// How the ends a sector admits are measured: every one from the farthest back (the farthest
// that holds), or galloping back from the farthest and then halving (an end that holds, the
// farthest wherever holding does not come and go between the admitted ends; a few measurements
// instead of up to one for each end).
enum class ReachSearch { Exhaustive, Galloping };

// The farthest of count candidate ends after the fix from (endFix(i) gives the fix of candidate i,
// not decreasing) whose segment from the fix holds every fix between within the limit, or -1 when
// none does (with Galloping: an end that holds, see ReachSearch). Candidates on the fix from itself
// are passed over. The fixes are scanned while the sector of directions stays open; the ends it
// admits are measured from the farthest back, so an answer always holds, and on a road it takes
// about the time of one pass over the reach.
template <class EndFix>
int farthestHolding(const TrackGeometry& geometry, int from, int count, EndFix endFix, double limit, ReachSearch search)
{
    if (count <= 0)
        return -1;
    Sector sector(geometry, from, limit);
    std::vector<int> admitted;
    int candidate = 0;
    while (candidate < count && endFix(candidate) <= from)
        ++candidate;
    const int last = endFix(count - 1);
    for (int fix = from + 1; fix <= last; ++fix) {
        for (; candidate < count && endFix(candidate) == fix; ++candidate) {
            if (sector.admits(fix))
                admitted.push_back(candidate);
        }
        if (!sector.pass(fix))
            break;
    }
    if (search == ReachSearch::Exhaustive) {
        for (auto it = admitted.rbegin(); it != admitted.rend(); ++it) {
            if (holdsWithin(geometry, from, endFix(*it), limit))
                return *it;
        }
        return -1;
    }
    // Galloping back from the farthest admitted end, then halving between the nearest end that
    // failed and the farthest that holds.
    int failed = static_cast<int>(admitted.size());
    int holding = -1;
    for (int step = 1; failed > 0; step *= 2) {
        const int probe = std::max(0, failed - step);
        if (holdsWithin(geometry, from, endFix(admitted[static_cast<std::size_t>(probe)]), limit)) {
            holding = probe;
            break;
        }
        failed = probe;
    }
    if (holding < 0)
        return -1;
    while (failed - holding > 1) {
        const int middle = holding + (failed - holding) / 2;
        if (holdsWithin(geometry, from, endFix(admitted[static_cast<std::size_t>(middle)]), limit))
            holding = middle;
        else
            failed = middle;
    }
    return admitted[static_cast<std::size_t>(holding)];
}

} // namespace kolvanto::route::fitting
