#pragma once

#include <string>

#include "core/NmeaReader.h"
#include "route/RouteRun.h"

namespace kolvanto::route {

class RunContext;

// One route point for every GGA sentence of a usable fix quality that a VTG sentence follows: no start
// point, no rules, no minimum distance.
class AllFixes {
public:
    explicit AllFixes(RunContext& context);

    // Runs over the whole log: Finished, or Aborted by Abort in a box.
    RunEnd run();

private:
    // The VTG sentence of the GGA sentence just read: Taken, Refused at the end of the log, or
    // Aborted.
    core::ReadResult findVtg();
    void writePoint();

    RunContext& m_context;
    int m_lineIndex = 0;
    std::string m_ggaLine;     // the GGA line being handled, kept for a report while reports are shown
    long double m_prevLat = 0; // the previous point; (0, 0) before the first
    long double m_prevLon = 0;
};

} // namespace kolvanto::route
