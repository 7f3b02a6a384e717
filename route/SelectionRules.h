#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "route/ListingWriter.h"
#include "route/MapPoints.h"

namespace kolvanto::route {

class RunContext;
struct RouteRunState;

// The four rules that turn a pair of GGA and VTG sentences into route points: distance, time,
// direction and stop. First every enabled rule decides on the pair, then the rules that fired write
// their points in that order, so one pair can give several points.
class SelectionRules {
public:
    SelectionRules(RunContext& context, RouteRunState& state);

    // One pair: the current fix holds it, its time and its course.
    void step();

private:
    void decideDistance();
    void decideTime();
    void decideTurn();
    void decideStop();
    void writeDistancePoint();
    void writeTimePoint();
    void writeTurnPoint();
    void writeStopPoint();

    // The rules that need a fix ask for a valid one (see core::isValidFix).
    bool validFix() const;
    int distanceFromLastPoint() const;
    // The course of the pair; an empty one counts as north.
    std::string_view currentCourse() const;
    // Appends the point lines with the info made by the rule and moves the last point here.
    // reason: the rule; stop: the stop that a stop point ends; turnFrom: the course a turn began
    // from (see WrittenPoint).
    template <typename MakeInfo>
    void writePoint(int distance, PointReason reason, MakeInfo makeInfo, const PointStop* stop = nullptr,
                    std::string_view turnFrom = {});

    RunContext& m_context;
    RouteRunState& m_state;
    // The whole degrees of the reference course, read when the direction rule first needs them
    // after the reference changed: the reference stays for many pairs.
    std::optional<int> m_refDegrees;
};

} // namespace kolvanto::route
