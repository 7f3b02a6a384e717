#pragma once

#include <vector>

#include "route/fitting/TrackGeometry.h"

namespace kolvanto::route::fitting {

// Convex hulls of fixes in the (unwrapped longitude, latitude) plane of a TrackGeometry. A hull is
// the list of its vertices' fix indices in the order of ascending (x, y, index); fixes on an edge
// and repeated positions are left out.

// The hull of the fixes first..last (inclusive).
std::vector<int> hullOfRange(const TrackGeometry& geometry, int first, int last);

// The hull of the union of two hulls, written into out (which may be neither input).
void mergeHulls(const TrackGeometry& geometry, const std::vector<int>& a, const std::vector<int>& b,
                std::vector<int>& out);

} // namespace kolvanto::route::fitting
