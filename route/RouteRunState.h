#pragma once

#include <string>

namespace kolvanto {

// The working state of one generation run, fresh at every run: all numbers 0, all flags false,
// all texts empty. Positions are decimal degrees, times fix time texts, courses course texts.
struct TRouteRunState {
    int LineIndex = 0; // next log line to examine

    long double LastPointLat = 0; // last route point written (the start point at first)
    long double LastPointLon = 0;

    // Distance rule: reference position and the metres measured from it on the current pair.
    long double MeterRefLat = 0;
    long double MeterRefLon = 0;
    int MeterDist = 0;

    // Time rule and direction rule: reference and current values.
    std::string RefTime;
    std::string CurTime;
    std::string RefCourse;
    std::string CurCourse;

    // Stop rule.
    bool InStop = false;
    long double StopStartLat = 0;
    long double StopStartLon = 0;
    long double StopEndLat = 0; // latest fix that may end the stop
    long double StopEndLon = 0;
    std::string StopStartTime;
    std::string StopEndTime;
    int StopStartSec = 0;
    int StopMinutes = 0; // whole minutes of the stop that ended last

    // Decisions of the rules on the current pair.
    bool MeterHit = false;
    bool TimeHit = false;
    bool TurnHit = false;
    bool StopDue = false;

    // The route point being written.
    std::string PointNumber;
    std::string PointInfo;
};

} // namespace kolvanto
