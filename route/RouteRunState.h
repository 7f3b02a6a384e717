#pragma once

#include <string>

namespace kolvanto::route {

// The working state of one generation run, fresh at every run: all numbers 0, all flags false,
// all texts empty. Positions are decimal degrees, times fix time texts, courses course texts.
struct RouteRunState {
    int lineIndex = 0; // next log line to examine

    long double lastPointLatitude = 0; // last route point written (the start point at first)
    long double lastPointLongitude = 0;

    // Distance rule: reference position and the metres measured from it on the current pair.
    long double distanceRefLatitude = 0;
    long double distanceRefLongitude = 0;
    int distanceFromRef = 0;

    // Time rule and direction rule: the references; the current values are the fix's.
    std::string refTime;
    std::string refCourse;
    int turnSize = 0; // heading change from refCourse to the current course, whole degrees

    // Stop rule.
    bool inStop = false;
    long double stopStartLatitude = 0;
    long double stopStartLongitude = 0;
    long double stopEndLatitude = 0; // latest fix that may end the stop
    long double stopEndLongitude = 0;
    std::string stopStartTime;
    std::string stopEndTime;
    int stopStartSecond = 0;
    int stopLength = 0; // whole minutes of the stop that ended last

    // Decisions of the rules on the current pair.
    bool distanceDue = false;
    bool timeDue = false;
    bool turnDue = false;
    bool stopDue = false;
};

} // namespace kolvanto::route
