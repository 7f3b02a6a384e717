#pragma once

namespace kolvanto::core {

// The rule controls of the window as one plain value, read at the start of a run. Spin values
// are already clamped to their controls' ranges.
struct RuleSettings {
    bool distanceRule = true;  // distance rule
    int distanceMetres = 1000; // metres
    int distanceMaxSpeed = 50; // km/h, highest speed at which the distance rule writes
    bool turnRule = true;      // direction rule
    int turnDegrees = 75;      // degrees
    int turnMinSpeed = 20;     // km/h, lowest speed at which the direction rule writes
    bool stopRule = true;      // stop rule
    int stopMinutes = 3;       // minutes
    bool timeRule = false;     // time rule
    int timeSeconds = 30;      // seconds
    int minimumDistance = 50;  // metres between neighbouring route points
    bool allFixes = false;     // one point for every quality-1 fix instead of the rules

    // Fitting the route to its target; every switch is off by default.
    bool pointBudget = false;   // at most maxPoints route points
    int maxPoints = 0;          // 0: the chosen format's device limit, or 250 where it has none
    bool keepShape = false;     // every valid fix within maxDeviation metres of the route
    int maxDeviation = 10;      // metres
    bool splitByPoints = false; // parts of at most splitPoints points
    int splitPoints = 250;
    bool splitByDay = false; // a new part on every new day
    bool splitByGap = false; // a new part after a pause of more than splitGapMinutes
    int splitGapMinutes = 60;
    bool dropJumps = false; // fixes that need a speed above maxJumpKmh are left out
    int maxJumpKmh = 300;
    bool dropHighHdop = false; // fixes with an HDOP above maxHdop are left out
    int maxHdop = 5;
    bool dropFewSatellites = false; // fixes with fewer than minSatellites satellites are left out
    int minSatellites = 4;

    // Whether any fitting switch is on: the run then reads the log more than once.
    bool fitsRoute() const
    {
        return pointBudget || keepShape || splitByPoints || splitByDay || splitByGap || dropJumps || dropHighHdop ||
               dropFewSatellites;
    }

    bool operator==(const RuleSettings&) const = default;
};

} // namespace kolvanto::core
