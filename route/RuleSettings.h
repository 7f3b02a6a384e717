#pragma once

namespace kolvanto {

// The rule controls of the window as one plain value, read at the start of a run. Spin values
// are already clamped to their controls' ranges.
struct TRuleSettings {
    bool MeterCheck = true;  // distance rule
    int MeterSpin = 1000;    // metres
    int MeterSpeedEdit = 50; // km/h, highest speed at which the distance rule writes
    bool GradCheck = true;   // direction rule
    int GradEdit = 75;       // degrees
    int GradSpeedEdit = 20;  // km/h, lowest speed at which the direction rule writes
    bool PauseCheck = true;  // stop rule
    int PauseEdit = 3;       // minutes
    bool ZeitCheck = false;  // time rule
    int ZeitSpin = 30;       // seconds
    int MinDistEdit = 50;    // metres between neighbouring route points
    bool AllGGACheck = false; // one point for every quality-1 fix instead of the rules

    bool operator==(const TRuleSettings&) const = default;
};

} // namespace kolvanto
