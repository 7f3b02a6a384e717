#include "route/fitting/FixFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kolvanto::route::fitting {

namespace {

bool isOn(double limit)
{
    return limit > 0;
}

LeftOut weakness(const TrackFix& fix, double maxHdop, int minSatellites)
{
    if (isOn(maxHdop) && fix.hdop > maxHdop)
        return LeftOut::Hdop;
    if (minSatellites > 0 && fix.satellites >= 0 && fix.satellites < minSatellites)
        return LeftOut::Satellites;
    return LeftOut::No;
}

// Great-circle distance in metres (haversine on the mean radius).
double metresBetween(const TrackFix& a, const TrackFix& b)
{
    constexpr double radius = 6371008.8;
    constexpr double toRadians = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * toRadians;
    const double dLon = (b.longitude - a.longitude) * toRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * toRadians) *
                                                                   std::cos(b.latitude * toRadians) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * radius * std::asin(std::min(1.0, std::sqrt(h)));
}

class JumpFilter {
public:
    JumpFilter(const std::vector<TrackFix>& fixes, double maxJumpKmh, std::vector<LeftOut>& verdicts)
        : m_fixes(fixes), m_metresPerSecond(maxJumpKmh / 3.6), m_verdicts(verdicts)
    {
    }

    void run()
    {
        int kept = firstKept();
        for (int fix = next(kept); fix >= 0;) {
            if (!isJump(kept, fix)) {
                // A fix without a time cannot be the reference of the next one's speed.
                if (hasTime(fix) || !hasTime(kept))
                    kept = fix;
                fix = next(fix);
                continue;
            }
            const int back = returning(kept, fix);
            if (back < 0) {
                kept = fix;
                fix = next(fix);
                continue;
            }
            for (int out = fix; out < back; ++out) {
                if (m_verdicts[index(out)] == LeftOut::No)
                    m_verdicts[index(out)] = LeftOut::Jump;
            }
            kept = back;
            fix = next(back);
        }
    }

private:
    static std::size_t index(int i) { return static_cast<std::size_t>(i); }

    // The next fix after the given one that is not weak, or -1.
    int next(int fix) const
    {
        if (fix < 0)
            return -1;
        for (int i = fix + 1; i < static_cast<int>(m_fixes.size()); ++i) {
            if (m_verdicts[index(i)] == LeftOut::No)
                return i;
        }
        return -1;
    }

    bool hasTime(int fix) const { return !std::isnan(m_fixes[index(fix)].seconds); }

    bool isJump(int from, int to) const
    {
        const TrackFix& a = m_fixes[index(from)];
        const TrackFix& b = m_fixes[index(to)];
        // Without both times no speed is known.
        if (std::isnan(a.seconds) || std::isnan(b.seconds))
            return false;
        const double seconds = std::max(1.0, b.seconds - a.seconds);
        return metresBetween(a, b) > m_metresPerSecond * seconds;
    }

    // The first of the fixes after the jump that is again within reach of the kept fix, or -1.
    int returning(int kept, int jump) const
    {
        int fix = next(jump);
        for (int seen = 0; fix >= 0 && seen < jumpLookahead; ++seen, fix = next(fix)) {
            if (hasTime(fix) && !isJump(kept, fix))
                return fix;
        }
        return -1;
    }

    // The first fix that its follower can follow without a jump; the stray fixes before it are
    // left out.
    int firstKept()
    {
        const int first = firstUsable();
        int fix = first;
        for (int seen = 0; fix >= 0 && seen < jumpLookahead; ++seen, fix = next(fix)) {
            const int follower = next(fix);
            if (follower >= 0 && !isJump(fix, follower)) {
                for (int out = first; out < fix; ++out) {
                    if (m_verdicts[index(out)] == LeftOut::No)
                        m_verdicts[index(out)] = LeftOut::Jump;
                }
                return fix;
            }
        }
        // No fix is confirmed by its follower: nothing tells a stray fix from a fast start.
        return first;
    }

    int firstUsable() const
    {
        for (int i = 0; i < static_cast<int>(m_fixes.size()); ++i) {
            if (m_verdicts[index(i)] == LeftOut::No)
                return i;
        }
        return -1;
    }

    const std::vector<TrackFix>& m_fixes;
    double m_metresPerSecond;
    std::vector<LeftOut>& m_verdicts;
};

} // namespace

FilterResult filterFixes(const std::vector<TrackFix>& fixes, double maxJumpKmh, double maxHdop, int minSatellites)
{
    FilterResult result;
    result.verdicts.reserve(fixes.size());
    for (const TrackFix& fix : fixes)
        result.verdicts.push_back(weakness(fix, maxHdop, minSatellites));
    if (isOn(maxJumpKmh))
        JumpFilter(fixes, maxJumpKmh, result.verdicts).run();
    result.leftOut = static_cast<int>(
        std::count_if(result.verdicts.begin(), result.verdicts.end(), [](LeftOut v) { return v != LeftOut::No; }));
    return result;
}

} // namespace kolvanto::route::fitting
