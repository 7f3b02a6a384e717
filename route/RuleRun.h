#pragma once

#include "route/RouteRun.h"
#include "route/RouteRunState.h"

namespace kolvanto::route {

class RunContext;

// A run by the selection rules: finds the first usable GGA and VTG pair, writes the start point
// from it and hands every later pair to the rules.
class RuleRun {
public:
    explicit RuleRun(RunContext& context);

    // Finished at the end of the log (the caller runs the closing steps), Aborted after Abort in a
    // box, NotStarted when the log holds no usable first pair.
    RunEnd execute();

private:
    // Finished when the sentence was found, else how the run ends.
    RunEnd findFirstGga();
    RunEnd findFirstVtg();
    void writeStartPoint();
    // One pair of the scan; false when the log ends before the pair is complete.
    bool readPair();
    bool search(bool (RunContext::*read)(int));

    RunContext& m_context;
    RouteRunState m_state;
    bool m_aborted = false;
};

} // namespace kolvanto::route
