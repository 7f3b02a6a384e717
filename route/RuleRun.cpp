#include "route/RuleRun.h"

#include "route/ListingFormats.h"
#include "route/RunContext.h"
#include "route/SelectionRules.h"

namespace kolvanto::route {

RuleRun::RuleRun(RunContext& context) : m_context(context) {}

RunResult RuleRun::execute()
{
    if (RunResult started = start(); started.end != RunEnd::Finished)
        return started;
    // The scan starts over at the start pair's VTG line, which the GGA reader examines once more.
    --m_state.lineIndex;
    SelectionRules rules(m_context, m_state);
    while (m_context.hasLine(m_state.lineIndex)) {
        const core::ReadResult pair = readPair();
        if (pair == core::ReadResult::Aborted)
            return {RunEnd::Aborted, {}, {}};
        if (pair != core::ReadResult::Taken)
            break;
        m_context.showLineCount();
        // A left-out fix is neither track nor point: the rules never see it.
        if (m_context.leavesOutCurrentFix())
            continue;
        m_context.noteTrackFix();
        rules.step();
    }
    return {};
}

RunResult RuleRun::start()
{
    m_state.lineIndex = 0;
    if (RunResult found = findFirstGga(); found.end != RunEnd::Finished)
        return found;
    if (RunResult found = findFirstVtg(); found.end != RunEnd::Finished)
        return found;
    writeStartPoint();
    return {};
}

// The first GGA sentence of a valid fix: a usable quality ("1"; 1 to 5 in the GNSS reading) and
// a position on the earth. A line that is no GGA sentence is judged by the fix the sentence
// before it left.
RunResult RuleRun::findFirstGga()
{
    const core::GpsFix& fix = m_context.fix();
    for (;;) {
        const int index = m_state.lineIndex;
        const core::ReadResult read = m_context.readGga(index);
        if (read == core::ReadResult::Aborted)
            return {RunEnd::Aborted, {}, {}};
        if (!m_context.hasLine(index))
            return {RunEnd::NotStarted, std::string(kNoValidGgaMessage), {}};
        ++m_state.lineIndex;
        // A fix the route fitting leaves out cannot start the route either.
        bool accepted = read == core::ReadResult::Taken && !m_context.leavesOutCurrentFix();
        if (!core::isValidFix(fix, m_context.options())) {
            accepted = false;
            if (m_context.options().showErrors && m_context.reportLine(core::invalidFixReport(fix, true), index))
                return {RunEnd::Aborted, {}, {}};
        }
        if (accepted)
            return {};
    }
}

// The first VTG sentence after it; lines in between, GGA sentences included, are passed over.
RunResult RuleRun::findFirstVtg()
{
    const core::GpsFix& fix = m_context.fix();
    for (;;) {
        const int index = m_state.lineIndex;
        const core::ReadResult read = m_context.readVtg(index);
        if (read == core::ReadResult::Aborted)
            return {RunEnd::Aborted, {}, {}};
        if (!m_context.hasLine(index))
            return {RunEnd::NotStarted, std::string(kNoValidVtgMessage), {}};
        ++m_state.lineIndex;
        if (read == core::ReadResult::Taken) {
            m_state.refTime = fix.time;
            m_state.refCourse = fix.course;
            return {};
        }
        if (m_context.options().showErrors &&
            m_context.reportLine("Fehler beim Lesen des ersten VTG Datensatz an Position ", index))
            return {RunEnd::Aborted, {}, {}};
    }
}

void RuleRun::writeStartPoint()
{
    const core::GpsFix& fix = m_context.fix();
    m_context.noteTrackFix();
    m_context.writePoint(0, PointReason::Start, [&](std::string_view, int) { return startInfo(fix); });
    m_state.lastPointLatitude = m_state.distanceRefLatitude = fix.latitude;
    m_state.lastPointLongitude = m_state.distanceRefLongitude = fix.longitude;
}

// The next line that the reader accepts: a GGA sentence of any quality, or a VTG sentence with
// the lines before it passed over. Refused at the end of the log, Aborted on Abort.
template <core::ReadResult (RunContext::*Read)(int)> core::ReadResult RuleRun::search()
{
    core::ReadResult result = core::ReadResult::Refused;
    do {
        const int index = m_state.lineIndex++;
        result = (m_context.*Read)(index);
        if (result == core::ReadResult::Aborted)
            return result;
        if (!m_context.hasLine(index))
            return core::ReadResult::Refused;
    } while (result != core::ReadResult::Taken);
    return result;
}

core::ReadResult RuleRun::readPair()
{
    core::ReadResult read = search<&RunContext::readGga>();
    if (read == core::ReadResult::Taken)
        read = search<&RunContext::readVtg>();
    return read;
}

} // namespace kolvanto::route
