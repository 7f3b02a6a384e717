#pragma once

#include <vector>

#include "route/fitting/FittingTypes.h"

namespace kolvanto::route::fitting {

// Why a fix is left out of the route and the track.
enum class LeftOut { No, Jump, Hdop, Satellites };

struct FilterResult {
    std::vector<LeftOut> verdicts; // one per fix
    int leftOut = 0;               // fixes whose verdict is not No
};

// Marks the fixes to leave out. Each limit is off where it is 0 or less (or NaN).
//
// Weak fixes: an HDOP above maxHdop, or fewer satellites than minSatellites; a fix that does not
// give the value is not weak by it. Weak fixes take no part in the jump check.
//
// Jumps: a fix that would need a speed above maxJumpKmh from the last kept fix (over at least one
// second: fixes of the same second count as a second apart; a fix without a time is not judged)
// starts a jump or a real fast movement, told apart by the fixes after it. When one of the next
// fixes (up to jumpLookahead of them) is again within reach of the last kept fix at the limit, the
// track has come back: the fixes from the jump up to that one are left out and the track goes on
// from the returning fix, so the jump and its way back are both recognised. When none comes back,
// the fixes after the jump stay away from where the track was, as on a real fast drive, and the
// fix is kept. At the log's start, where no fix is known to be good, the first fix that the next
// one can follow without a jump is the first kept fix; the fixes before it (a cold start's stray
// fixes) are left out, unless no such fix is found within jumpLookahead fixes.
FilterResult filterFixes(const std::vector<TrackFix>& fixes, double maxJumpKmh, double maxHdop, int minSatellites);

// How many following fixes are looked at to tell a jump from a real movement.
inline constexpr int jumpLookahead = 30;

} // namespace kolvanto::route::fitting
