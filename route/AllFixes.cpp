#include "route/AllFixes.h"

#include "core/Arithmetic.h"
#include "route/ListingFormats.h"
#include "route/RunContext.h"

namespace kolvanto::route {

AllFixes::AllFixes(RunContext& context) : m_context(context) {}

RunEnd AllFixes::run()
{
    const core::RunOptions& options = m_context.options();
    m_context.openListing();
    while (m_context.hasLine(m_lineIndex)) {
        const int ggaIndex = m_lineIndex;
        const core::ReadResult gga = m_context.readGga(ggaIndex);
        if (gga == core::ReadResult::Aborted)
            return RunEnd::Aborted;
        // The search for the VTG sentence reads on; a report on the GGA line needs its text.
        if (options.showErrors)
            m_ggaLine = m_context.line(ggaIndex);
        ++m_lineIndex;
        if (gga != core::ReadResult::Taken) {
            if (options.showErrors &&
                m_context.reportLine("Fehler beim Lesen des GPGGA Datensatz an Position ", ggaIndex))
                return RunEnd::Aborted;
            continue;
        }
        const core::ReadResult vtg = findVtg();
        if (vtg != core::ReadResult::Taken)
            return vtg == core::ReadResult::Aborted ? RunEnd::Aborted : RunEnd::Finished;
        if (core::isValidFix(m_context.fix(), options)) {
            if (!m_context.leavesOutCurrentFix())
                writePoint();
        } else if (options.showErrors &&
                   m_context.reportLine(core::invalidFixReport(m_context.fix(), false), ggaIndex, m_ggaLine))
            return RunEnd::Aborted;
    }
    return RunEnd::Finished;
}

// Lines between the GGA and the VTG sentence, another GGA sentence included, are passed over.
core::ReadResult AllFixes::findVtg()
{
    for (;;) {
        const int index = m_lineIndex++;
        const core::ReadResult read = m_context.readVtg(index);
        if (read == core::ReadResult::Aborted)
            return read;
        if (!m_context.hasLine(index))
            return core::ReadResult::Refused;
        if (read == core::ReadResult::Taken)
            return read;
    }
}

void AllFixes::writePoint()
{
    const core::GpsFix& fix = m_context.fix();
    const core::RunOptions& options = m_context.options();
    // A fitted run measures its points' distances itself (between the points it keeps).
    const int distance =
        m_context.measuresDistances() ? 0 : core::greatCircleMetres(m_prevLat, m_prevLon, fix.latitude, fix.longitude);
    m_context.noteTrackFix();
    m_context.writePoint(distance, PointReason::AllFixes,
                         [&](std::string_view number, int) { return allFixesInfo(number, fix, options); });
    m_prevLat = fix.latitude;
    m_prevLon = fix.longitude;
}

} // namespace kolvanto::route
