#include "route/fitting/PointBudget.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <tuple>

#include "route/fitting/ConvexHull.h"
#include "route/fitting/GreedyReach.h"
#include "route/fitting/TrackGeometry.h"

namespace kolvanto::route::fitting {

namespace {

// Segments over at most this many fixes are measured fix by fix and keep no hull.
constexpr int smallSpan = 32;

class BudgetReducer {
public:
    BudgetReducer(const TrackGeometry& geometry, const std::vector<PickedPoint>& points)
        : m_geometry(geometry), m_points(points), m_count(static_cast<int>(points.size())), m_prev(points.size()),
          m_next(points.size()), m_hullSlot(points.size(), -1), m_heapPosition(points.size(), -1),
          m_cost(points.size(), 0)
    {
        for (int i = 0; i < m_count; ++i) {
            m_prev[index(i)] = i - 1;
            m_next[index(i)] = i + 1;
        }
    }

    void reduceTo(int budget)
    {
        removeByShape(budget);
        removeShortestStops(budget);
    }

    std::vector<int> kept() const
    {
        std::vector<int> kept;
        for (int i = 0; i < static_cast<int>(m_points.size()); i = m_next[index(i)])
            kept.push_back(i);
        return kept;
    }

    double largestDeviation() const
    {
        double largest = 0;
        for (int i = 0; m_next[index(i)] < static_cast<int>(m_points.size()); i = m_next[index(i)]) {
            const TrackGeometry::Segment segment(m_geometry, fixOf(i), fixOf(m_next[index(i)]));
            largest = std::max(largest, largestOfSpan(segment, i));
        }
        return largest;
    }

private:
    static std::size_t index(int i) { return static_cast<std::size_t>(i); }
    int fixOf(int point) const { return m_points[index(point)].fixIndex; }
    bool isEnd(int point) const { return point == 0 || point == static_cast<int>(m_points.size()) - 1; }

    // The points that are neither the first, the last nor a stop go in the order of their cost.
    void removeByShape(int budget)
    {
        for (int i = 1; i + 1 < static_cast<int>(m_points.size()); ++i) {
            if (m_points[index(i)].kind == PointKind::Stop)
                continue;
            m_cost[index(i)] = costOf(i);
            m_heapPosition[index(i)] = static_cast<int>(m_heap.size());
            m_heap.push_back(i);
        }
        for (int i = static_cast<int>(m_heap.size()) / 2; i >= 0; --i)
            siftDown(i);
        while (m_count > budget && !m_heap.empty()) {
            const int point = popCheapest();
            const int prev = m_prev[index(point)];
            const int next = m_next[index(point)];
            remove(point);
            for (const int neighbour : {prev, next}) {
                if (m_heapPosition[index(neighbour)] < 0)
                    continue;
                m_cost[index(neighbour)] = costOf(neighbour);
                siftUp(m_heapPosition[index(neighbour)]);
                siftDown(m_heapPosition[index(neighbour)]);
            }
        }
    }

    // What is left beside the first and the last point are stops: the shortest go first.
    void removeShortestStops(int budget)
    {
        if (m_count <= budget)
            return;
        std::vector<int> stops = kept();
        stops.erase(std::remove_if(stops.begin(), stops.end(), [this](int i) { return isEnd(i); }), stops.end());
        std::stable_sort(stops.begin(), stops.end(), [this](int a, int b) {
            return m_points[index(a)].stopSeconds < m_points[index(b)].stopSeconds;
        });
        for (std::size_t i = 0; m_count > budget && i < stops.size(); ++i)
            remove(stops[i]);
    }

    // The largest deviation of the fixes between the point's neighbours from the segment joining them.
    double costOf(int point) const
    {
        const int prev = m_prev[index(point)];
        const TrackGeometry::Segment segment(m_geometry, fixOf(prev), fixOf(m_next[index(point)]));
        return std::max(largestOfSpan(segment, prev), largestOfSpan(segment, point));
    }

    // The largest distance from the segment of the fixes of the span that begins at the point.
    double largestOfSpan(const TrackGeometry::Segment& segment, int point) const
    {
        double largest = 0;
        const int slot = m_hullSlot[index(point)];
        if (slot >= 0) {
            for (const int fix : m_hulls[index(slot)])
                largest = std::max(largest, segment.metresFrom(fix));
            return largest;
        }
        const int last = fixOf(m_next[index(point)]);
        for (int fix = fixOf(point); fix <= last; ++fix)
            largest = std::max(largest, segment.metresFrom(fix));
        return largest;
    }

    // Takes the point out of the route; its span joins the span before it.
    void remove(int point)
    {
        const int prev = m_prev[index(point)];
        const int next = m_next[index(point)];
        const int first = fixOf(prev);
        const int last = fixOf(next);
        if (last - first + 1 > smallSpan) {
            std::vector<int> merged;
            mergeHulls(m_geometry, hullOf(prev), hullOf(point), merged);
            if (m_hullSlot[index(prev)] < 0)
                m_hullSlot[index(prev)] = newSlot();
            m_hulls[index(m_hullSlot[index(prev)])] = std::move(merged);
        }
        freeSlot(point);
        m_next[index(prev)] = next;
        m_prev[index(next)] = prev;
        --m_count;
    }

    std::vector<int> hullOf(int point) const
    {
        const int slot = m_hullSlot[index(point)];
        if (slot >= 0)
            return m_hulls[index(slot)];
        return hullOfRange(m_geometry, fixOf(point), fixOf(m_next[index(point)]));
    }

    int newSlot()
    {
        if (!m_freeSlots.empty()) {
            const int slot = m_freeSlots.back();
            m_freeSlots.pop_back();
            return slot;
        }
        m_hulls.emplace_back();
        return static_cast<int>(m_hulls.size()) - 1;
    }

    void freeSlot(int point)
    {
        const int slot = m_hullSlot[index(point)];
        if (slot < 0)
            return;
        m_hulls[index(slot)] = {};
        m_freeSlots.push_back(slot);
        m_hullSlot[index(point)] = -1;
    }

    // The heap's order: the smaller cost, on a tie the earlier point.
    bool cheaper(int a, int b) const
    {
        return m_cost[index(a)] < m_cost[index(b)] || (m_cost[index(a)] == m_cost[index(b)] && a < b);
    }

    int popCheapest()
    {
        const int top = m_heap.front();
        m_heapPosition[index(top)] = -1;
        const int last = m_heap.back();
        m_heap.pop_back();
        if (!m_heap.empty() && last != top) {
            m_heap.front() = last;
            m_heapPosition[index(last)] = 0;
            siftDown(0);
        }
        return top;
    }

    void place(int at, int point)
    {
        m_heap[index(at)] = point;
        m_heapPosition[index(point)] = at;
    }

    void siftUp(int at)
    {
        const int point = m_heap[index(at)];
        while (at > 0 && cheaper(point, m_heap[index((at - 1) / 2)])) {
            place(at, m_heap[index((at - 1) / 2)]);
            at = (at - 1) / 2;
        }
        place(at, point);
    }

    void siftDown(int at)
    {
        const int size = static_cast<int>(m_heap.size());
        if (at >= size)
            return;
        const int point = m_heap[index(at)];
        for (;;) {
            int child = 2 * at + 1;
            if (child >= size)
                break;
            if (child + 1 < size && cheaper(m_heap[index(child + 1)], m_heap[index(child)]))
                ++child;
            if (!cheaper(m_heap[index(child)], point))
                break;
            place(at, m_heap[index(child)]);
            at = child;
        }
        place(at, point);
    }

    const TrackGeometry& m_geometry;
    const std::vector<PickedPoint>& m_points;
    int m_count; // points still in the route
    std::vector<int> m_prev;
    std::vector<int> m_next;
    std::vector<int> m_hullSlot; // per point, the hull of the span that begins there, or -1
    std::vector<std::vector<int>> m_hulls;
    std::vector<int> m_freeSlots;
    std::vector<int> m_heap; // removable points, an indexed binary heap by cheaper()
    std::vector<int> m_heapPosition;
    std::vector<double> m_cost;
};

std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

// The largest distance of the fixes of one segment of a route and the fix that has it.
std::pair<double, int> farthestFix(const TrackGeometry& geometry, int from, int to)
{
    const TrackGeometry::Segment segment(geometry, from, to);
    std::pair<double, int> farthest = {0.0, from};
    for (int fix = from + 1; fix < to; ++fix) {
        const double metres = segment.metresFrom(fix);
        if (metres > farthest.first)
            farthest = {metres, fix};
    }
    return farthest;
}

// The largest distance of the fixes strictly between from and to from the segment joining them
// where it is below the bound; otherwise the first distance found at or above it. fixes counts
// the fixes measured.
double deviationBelow(const TrackGeometry& geometry, int from, int to, double bound, double& fixes)
{
    const TrackGeometry::Segment segment(geometry, from, to);
    double largest = 0;
    for (int fix = from + 1; fix < to; ++fix) {
        largest = std::max(largest, segment.metresFrom(fix));
        if (largest >= bound) {
            fixes += fix - from;
            return largest;
        }
    }
    fixes += to - from;
    return largest;
}

// The largest deviation of a route given by its points (ascending indices).
double deviationOf(const TrackGeometry& geometry, const std::vector<PickedPoint>& points, const std::vector<int>& route)
{
    double largest = 0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        largest = std::max(
            largest, farthestFix(geometry, points[at(route[i])].fixIndex, points[at(route[i + 1])].fixIndex).first);
    return largest;
}

// The route of greedy farthest reach within the limit through the anchors, choosing among the
// points; it stops as soon as it holds more than cap points (the limit is then out of reach).
std::vector<int> coverWithin(const TrackGeometry& geometry, const std::vector<PickedPoint>& points,
                             const std::vector<int>& anchors, double limit, int cap)
{
    std::vector<int> route = {anchors.front()};
    for (std::size_t a = 0; a + 1 < anchors.size(); ++a) {
        for (int from = anchors[a]; from < anchors[a + 1];) {
            const auto endFix = [&points, from](int k) { return points[at(from + 1 + k)].fixIndex; };
            const int reach = farthestHolding(geometry, points[at(from)].fixIndex, anchors[a + 1] - from, endFix, limit,
                                              ReachSearch::Galloping);
            from += reach < 0 ? 1 : reach + 1;
            route.push_back(from);
            if (static_cast<int>(route.size()) > cap)
                return route;
        }
    }
    return route;
}

// Spends what is left of the budget: the segment of the largest deviation takes the point nearest
// to its farthest fix, until the budget is full or no segment holds a point between its ends.
void fillBudget(const TrackGeometry& geometry, const std::vector<PickedPoint>& points, std::vector<int>& route,
                int budget)
{
    using Entry = std::tuple<double, int, int, int>; // deviation, -start, end, farthest fix
    std::priority_queue<Entry> worst;
    const auto push = [&](int start, int end) {
        if (end - start < 2)
            return;
        const auto [metres, fix] = farthestFix(geometry, points[at(start)].fixIndex, points[at(end)].fixIndex);
        worst.emplace(metres, -start, end, fix);
    };
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        push(route[i], route[i + 1]);
    while (static_cast<int>(route.size()) < budget && !worst.empty()) {
        const auto [metres, negativeStart, end, fix] = worst.top();
        worst.pop();
        const int start = -negativeStart;
        int nearest = start + 1;
        for (int point = start + 1; point < end; ++point) {
            if (std::abs(points[at(point)].fixIndex - fix) < std::abs(points[at(nearest)].fixIndex - fix))
                nearest = point;
        }
        route.push_back(nearest);
        push(start, nearest);
        push(nearest, end);
    }
    std::sort(route.begin(), route.end());
}

// Moves points of the route between their neighbours while that lowers the largest deviation:
// of the segment with the largest deviation, the end that can move (no anchor) goes to the point
// between its neighbours that gives the two segments beside it the smallest larger deviation,
// as long as both then stay below the deviation it had. At most rounds moves, and no move begins
// once the fixes measured reach workFactor times the track's: a move measures the fixes of its
// segments for every point between (up to the first that rules the point out), which on long
// spans would outweigh the rest.
void shiftPoints(const TrackGeometry& geometry, const std::vector<PickedPoint>& points, const std::vector<int>& anchors,
                 std::vector<int>& route, int rounds)
{
    constexpr double workFactor = 20.0;
    const double workLimit = workFactor * geometry.size();
    double work = 0;
    const auto fixOf = [&points](int point) { return points[at(point)].fixIndex; };
    const auto deviation = [&](int from, int to, double bound) {
        return deviationBelow(geometry, fixOf(from), fixOf(to), bound, work);
    };
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    std::vector<double> segments;
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        segments.push_back(deviation(route[i], route[i + 1], unbounded));
    const auto isAnchor = [&anchors](int point) { return std::binary_search(anchors.begin(), anchors.end(), point); };
    // Moves the route's point at index i to where its two segments are best; true if they both
    // end below the limit.
    const auto move = [&](std::size_t i, double limit) {
        if (isAnchor(route[i]))
            return false;
        double best = limit;
        int bestPoint = -1;
        for (int point = route[i - 1] + 1; point < route[i + 1]; ++point) {
            const double left = deviation(route[i - 1], point, best);
            if (left >= best)
                continue;
            const double worse = std::max(left, deviation(point, route[i + 1], best));
            if (worse < best) {
                best = worse;
                bestPoint = point;
            }
        }
        if (bestPoint < 0)
            return false;
        route[i] = bestPoint;
        segments[i - 1] = deviation(route[i - 1], bestPoint, unbounded);
        segments[i] = deviation(bestPoint, route[i + 1], unbounded);
        return true;
    };
    for (int round = 0; round < rounds && !segments.empty() && work < workLimit; ++round) {
        const std::size_t worst =
            static_cast<std::size_t>(std::max_element(segments.begin(), segments.end()) - segments.begin());
        const double limit = segments[worst];
        if (!(worst > 0 && move(worst, limit)) && !(worst + 2 < route.size() && move(worst + 1, limit)))
            return;
    }
}

// The points that no budget removes while the budget holds them: the first, the stops, the last.
std::vector<int> anchorsOf(const std::vector<PickedPoint>& points)
{
    std::vector<int> anchors = {0};
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        if (points[at(i)].kind == PointKind::Stop)
            anchors.push_back(i);
    }
    anchors.push_back(static_cast<int>(points.size()) - 1);
    return anchors;
}

// The smallest limit (to a micrometre or a thousandth) whose greedy cover fits the budget, searched
// between the deviation of all points and a limit known to fit, filled up to the budget; nothing
// when even the known limit does not fit.
std::vector<int> coverToBudget(const TrackGeometry& geometry, const std::vector<PickedPoint>& points, int budget,
                               double fitting)
{
    const std::vector<int> anchors = anchorsOf(points);
    std::vector<int> all(points.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    double low = deviationOf(geometry, points, all);
    double high = fitting;
    std::vector<int> best = coverWithin(geometry, points, anchors, high, budget);
    if (static_cast<int>(best.size()) > budget)
        return {};
    // A cover may hold the track closer than its limit: that is the bound then.
    high = std::min(high, deviationOf(geometry, points, best));
    for (int step = 0; step < 40 && high - low > std::max(1e-6, high * 1e-3); ++step) {
        const double middle = (low + high) / 2;
        std::vector<int> route = coverWithin(geometry, points, anchors, middle, budget);
        if (static_cast<int>(route.size()) <= budget) {
            high = std::min(middle, deviationOf(geometry, points, route));
            best = std::move(route);
        } else {
            low = middle;
        }
    }
    fillBudget(geometry, points, best, budget);
    return best;
}

// The largest deviation of a route through the anchors and evenly spaced points that together
// fit the budget: a limit that a cover fits, mostly within a small factor of the smallest.
double evenBound(const TrackGeometry& geometry, const std::vector<PickedPoint>& points, const std::vector<int>& anchors,
                 int budget)
{
    const int spare = budget - static_cast<int>(anchors.size());
    if (spare < 1)
        return deviationOf(geometry, points, anchors);
    const std::size_t step = points.size() / static_cast<std::size_t>(spare) + 1;
    std::vector<int> route = anchors;
    for (std::size_t i = step; i + 1 < points.size(); i += step)
        route.push_back(static_cast<int>(i));
    std::sort(route.begin(), route.end());
    route.erase(std::unique(route.begin(), route.end()), route.end());
    return deviationOf(geometry, points, route);
}

// Above this many times the budget's points, the cover alone chooses (see reduceToBudget).
constexpr int kLargeRouteFactor = 64;

} // namespace

BudgetResult reduceToBudget(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points, int maxPoints)
{
    BudgetResult result;
    if (points.empty())
        return result;
    const int budget = std::max(2, maxPoints);
    const TrackGeometry geometry(track);
    const std::vector<int> anchors = anchorsOf(points);
    if (static_cast<int>(points.size()) > kLargeRouteFactor * budget && static_cast<int>(anchors.size()) <= budget) {
        // A route of many times the budget's points: removal one point at a time would spend its
        // time on points no budget keeps; the cover, searched up to the route of the anchors
        // alone (which fits), and the shifting choose the points.
        std::vector<int> covered =
            coverToBudget(geometry, points, budget, evenBound(geometry, points, anchors, budget));
        if (covered.empty())
            covered = coverToBudget(geometry, points, budget, deviationOf(geometry, points, anchors));
        if (!covered.empty()) {
            shiftPoints(geometry, points, anchors, covered, 4 * budget);
            result.kept = std::move(covered);
            result.largestDeviationMetres = deviationOf(geometry, points, result.kept);
            return result;
        }
    }
    BudgetReducer reducer(geometry, points);
    reducer.reduceTo(budget);
    result.kept = reducer.kept();
    result.largestDeviationMetres = reducer.largestDeviation();
    // Where the stops leave room, the smallest limit that a greedy cover fits into the budget
    // often holds the shape closer than removal one point at a time; the closer route is taken.
    if (static_cast<int>(points.size()) <= budget || static_cast<int>(anchorsOf(points).size()) > budget)
        return result;
    std::vector<int> covered = coverToBudget(geometry, points, budget, result.largestDeviationMetres);
    if (covered.empty())
        return result;
    if (deviationOf(geometry, points, covered) < result.largestDeviationMetres)
        result.kept = std::move(covered);
    shiftPoints(geometry, points, anchorsOf(points), result.kept, 4 * budget);
    result.largestDeviationMetres = deviationOf(geometry, points, result.kept);
    return result;
}

} // namespace kolvanto::route::fitting
