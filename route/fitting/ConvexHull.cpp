#include "route/fitting/ConvexHull.h"

#include <algorithm>
#include <numeric>

namespace kolvanto::route::fitting {

namespace {

bool before(const TrackGeometry& g, int a, int b)
{
    if (g.x(a) != g.x(b))
        return g.x(a) < g.x(b);
    if (g.y(a) != g.y(b))
        return g.y(a) < g.y(b);
    return a < b;
}

// Positive when o-a-b turns left.
double turn(const TrackGeometry& g, int o, int a, int b)
{
    return (g.x(a) - g.x(o)) * (g.y(b) - g.y(o)) - (g.y(a) - g.y(o)) * (g.x(b) - g.x(o));
}

// Andrew's monotone chain over fixes sorted by before(): the lower chain left to right, the upper
// chain right to left, merged back into the sorted order.
void hullOfSorted(const TrackGeometry& g, const std::vector<int>& sorted, std::vector<int>& out)
{
    out.clear();
    if (sorted.size() <= 2) {
        out = sorted;
        return;
    }
    std::vector<int> lower;
    std::vector<int> upper;
    for (const int fix : sorted) {
        while (lower.size() >= 2 && turn(g, lower[lower.size() - 2], lower.back(), fix) <= 0)
            lower.pop_back();
        lower.push_back(fix);
    }
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        while (upper.size() >= 2 && turn(g, upper[upper.size() - 2], upper.back(), *it) <= 0)
            upper.pop_back();
        upper.push_back(*it);
    }
    std::reverse(upper.begin(), upper.end());
    const auto order = [&g](int a, int b) { return before(g, a, b); };
    std::merge(lower.begin(), lower.end(), upper.begin(), upper.end(), std::back_inserter(out), order);
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace

std::vector<int> hullOfRange(const TrackGeometry& geometry, int first, int last)
{
    std::vector<int> sorted(static_cast<std::size_t>(std::max(0, last - first + 1)));
    std::iota(sorted.begin(), sorted.end(), first);
    std::sort(sorted.begin(), sorted.end(), [&geometry](int a, int b) { return before(geometry, a, b); });
    std::vector<int> hull;
    hullOfSorted(geometry, sorted, hull);
    return hull;
}

void mergeHulls(const TrackGeometry& geometry, const std::vector<int>& a, const std::vector<int>& b,
                std::vector<int>& out)
{
    std::vector<int> sorted;
    sorted.reserve(a.size() + b.size());
    const auto order = [&geometry](int l, int r) { return before(geometry, l, r); };
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(sorted), order);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    hullOfSorted(geometry, sorted, out);
}

} // namespace kolvanto::route::fitting
