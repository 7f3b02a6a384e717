#include "route/fitting/GreedyReach.h"

namespace kolvanto::route::fitting {

bool holdsWithin(const TrackGeometry& geometry, int from, int to, double limit)
{
    const TrackGeometry::Segment segment(geometry, from, to);
    for (int fix = from + 1; fix < to; ++fix) {
        if (!(segment.metresFrom(fix) <= limit))
            return false;
    }
    return true;
}

} // namespace kolvanto::route::fitting
