#include "route/RuleRun.h"

#include "route/ListingFormats.h"
#include "route/RunContext.h"
#include "route/SelectionRules.h"

namespace kolvanto::route {

RuleRun::RuleRun(RunContext& context) : m_context(context) {}

RunEnd RuleRun::execute()
{
    m_state.lineIndex = 0;
    if (const RunEnd end = findFirstGga(); end != RunEnd::Finished)
        return end;
    if (const RunEnd end = findFirstVtg(); end != RunEnd::Finished)
        return end;
    writeStartPoint();
    // The scan starts over at the start pair's VTG line, which the GGA reader examines once more.
    --m_state.lineIndex;
    SelectionRules rules(m_context, m_state);
    while (m_state.lineIndex < m_context.lineCount()) {
        if (!readPair())
            break;
        m_context.showLineCount();
        rules.step();
    }
    return m_aborted ? RunEnd::Aborted : RunEnd::Finished;
}

// The first GGA sentence of fix quality "1". A line that is no GGA sentence is judged by the
// quality the fix still holds from the sentence before it.
RunEnd RuleRun::findFirstGga()
{
    const core::GpsFix& fix = m_context.fix();
    for (;;) {
        const int index = m_state.lineIndex;
        bool accepted = m_context.readGga(index);
        if (m_context.options().abortRun)
            return RunEnd::Aborted;
        if (index >= m_context.lineCount()) {
            m_context.host().showAbortBox("Keinen g\xFCltigen GGA Datensatz in der Datei gefunden");
            return RunEnd::NotStarted;
        }
        ++m_state.lineIndex;
        if (fix.quality != "1") {
            accepted = false;
            if (m_context.options().showErrors &&
                m_context.reportLine("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ", index))
                return RunEnd::Aborted;
        }
        if (accepted)
            return RunEnd::Finished;
    }
}

// The first VTG sentence after it; lines in between, GGA sentences included, are passed over.
RunEnd RuleRun::findFirstVtg()
{
    const core::GpsFix& fix = m_context.fix();
    for (;;) {
        const int index = m_state.lineIndex;
        const bool accepted = m_context.readVtg(index);
        if (m_context.options().abortRun)
            return RunEnd::Aborted;
        if (index >= m_context.lineCount()) {
            m_context.host().showAbortBox("Keinen g\xFCltigen VTG Datensatz in der Datei gefunden");
            return RunEnd::NotStarted;
        }
        ++m_state.lineIndex;
        if (accepted) {
            m_state.refTime = fix.time;
            m_state.refCourse = fix.course;
            return RunEnd::Finished;
        }
        if (m_context.options().showErrors &&
            m_context.reportLine("Fehler beim Lesen des ersten VTG Datensatz an Position ", index))
            return RunEnd::Aborted;
    }
}

void RuleRun::writeStartPoint()
{
    const core::GpsFix& fix = m_context.fix();
    const core::RunOptions& options = m_context.options();
    std::vector<std::string>& listing = m_context.listing();
    m_state.pointNumber = std::string("1");
    m_state.pointInfo = options.showInfo ? startInfo(fix) : std::string("-");
    if (options.formatMn42)
        listing.push_back(mn42Line(fix, m_state.pointInfo));
    if (options.formatAutoRoute)
        listing.push_back(autoRouteStartLine(fix, options));
    if (options.formatCsv) {
        listing.push_back(csvHeader(options));
        listing.push_back(csvRow(fix, options, 0));
    }
    m_state.lastPointLatitude = m_state.distanceRefLatitude = fix.latitude;
    m_state.lastPointLongitude = m_state.distanceRefLongitude = fix.longitude;
}

bool RuleRun::readPair()
{
    if (!search(&RunContext::readGga) || !search(&RunContext::readVtg))
        return false;
    m_state.currentTime = m_context.fix().time;
    m_state.currentCourse = m_context.fix().course;
    return true;
}

// The next line that the reader accepts: a GGA sentence of any quality, or a VTG sentence with
// the lines before it passed over. False at the end of the log or on Abort.
bool RuleRun::search(bool (RunContext::*read)(int))
{
    bool accepted = false;
    do {
        accepted = (m_context.*read)(m_state.lineIndex);
        if (m_context.options().abortRun) {
            m_aborted = true;
            return false;
        }
        if (++m_state.lineIndex > m_context.lineCount())
            return false;
    } while (!accepted);
    return true;
}

} // namespace kolvanto::route
