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

    bool operator==(const RuleSettings&) const = default;
};

} // namespace kolvanto::core
