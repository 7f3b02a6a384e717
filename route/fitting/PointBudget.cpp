#include "route/fitting/PointBudget.h"

#include <algorithm>

#include "route/fitting/ConvexHull.h"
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

} // namespace

BudgetResult reduceToBudget(const std::vector<TrackFix>& track, const std::vector<PickedPoint>& points, int maxPoints)
{
    BudgetResult result;
    if (points.empty())
        return result;
    const TrackGeometry geometry(track);
    BudgetReducer reducer(geometry, points);
    reducer.reduceTo(std::max(2, maxPoints));
    result.kept = reducer.kept();
    result.largestDeviationMetres = reducer.largestDeviation();
    return result;
}

} // namespace kolvanto::route::fitting
