#pragma once

#include <QString>

namespace kolvanto::route {
struct FittingReport;
}

namespace kolvanto::ui {

// What the route fitting did, as the windows tell it. The points: their count, the budget where
// one applied and the route's largest deviation from the fixes in whole metres, as in
// "377 Routenpunkte, Grenze 250, gr\u00F6\u00DFte Abweichung 12 m".
QString fittingPointsText(const route::FittingReport& fitting);

// The whole account, its pieces joined by "; ": the points (only when withPoints), the number of
// parts when there are two or more, and how many fixes were left out as jumps or weak fixes.
// Empty when no fitting switch was on or nothing is to be told.
QString fittingText(const route::FittingReport& fitting, bool withPoints);

} // namespace kolvanto::ui
