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
    // box, NotStarted with its message when the log holds no usable first pair. The listing is
    // the context's; the result carries none.
    RunResult execute();

    // Only the start: finds the first pair and writes the start point from it. Finished once the
    // start point is written, else as execute ends.
    RunResult start();

private:
    // Finished when the sentence was found, else how the run ends.
    RunResult findFirstGga();
    RunResult findFirstVtg();
    void writeStartPoint();
    // One pair of the scan: Taken, or Refused when the log ends before the pair is complete, or
    // Aborted.
    core::ReadResult readPair();
    // The next line that the reader accepts; a template, so that the reader is inlined into the
    // loop over the lines.
    template <core::ReadResult (RunContext::*Read)(int)> core::ReadResult search();

    RunContext& m_context;
    RouteRunState m_state;
};

} // namespace kolvanto::route
