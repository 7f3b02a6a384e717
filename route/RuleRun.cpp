#include "route/RuleRun.h"

#include "route/ListingFormats.h"
#include "route/RunContext.h"
#include "route/SelectionRules.h"

namespace kolvanto {

RuleRun::RuleRun(RunContext& context) : m_context(context) {}

RunEnd RuleRun::execute()
{
    m_state.LineIndex = 0;
    if (const RunEnd end = findFirstGGA(); end != RunEnd::Finished)
        return end;
    if (const RunEnd end = findFirstVTG(); end != RunEnd::Finished)
        return end;
    writeStartPoint();
    // The scan starts over at the start pair's VTG line, which the GGA reader examines once more.
    --m_state.LineIndex;
    SelectionRules rules(m_context, m_state);
    while (m_state.LineIndex < m_context.lineCount()) {
        if (!readPair())
            break;
        m_context.showLineCount();
        rules.step();
    }
    return m_aborted ? RunEnd::Aborted : RunEnd::Finished;
}

// The first GGA sentence of fix quality "1". A line that is no GGA sentence is judged by the
// quality the fix still holds from the sentence before it.
RunEnd RuleRun::findFirstGGA()
{
    const TGpsFix& fix = m_context.fix();
    for (;;) {
        const int index = m_state.LineIndex;
        bool accepted = m_context.readGGA(index);
        if (m_context.options().AbortRun)
            return RunEnd::Aborted;
        if (index >= m_context.lineCount()) {
            m_context.host().showAbortBox("Keinen g\xFCltigen GGA Datensatz in der Datei gefunden");
            return RunEnd::NotStarted;
        }
        ++m_state.LineIndex;
        if (fix.FixQuality != "1") {
            accepted = false;
            if (m_context.options().ShowError &&
                m_context.reportLine("Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position ", index))
                return RunEnd::Aborted;
        }
        if (accepted)
            return RunEnd::Finished;
    }
}

// The first VTG sentence after it; lines in between, GGA sentences included, are passed over.
RunEnd RuleRun::findFirstVTG()
{
    const TGpsFix& fix = m_context.fix();
    for (;;) {
        const int index = m_state.LineIndex;
        const bool accepted = m_context.readVTG(index);
        if (m_context.options().AbortRun)
            return RunEnd::Aborted;
        if (index >= m_context.lineCount()) {
            m_context.host().showAbortBox("Keinen g\xFCltigen VTG Datensatz in der Datei gefunden");
            return RunEnd::NotStarted;
        }
        ++m_state.LineIndex;
        if (accepted) {
            m_state.RefTime = fix.FixTime;
            m_state.RefCourse = fix.Course;
            return RunEnd::Finished;
        }
        if (m_context.options().ShowError &&
            m_context.reportLine("Fehler beim Lesen des ersten VTG Datensatz an Position ", index))
            return RunEnd::Aborted;
    }
}

void RuleRun::writeStartPoint()
{
    const TGpsFix& fix = m_context.fix();
    const TRunOptions& options = m_context.options();
    std::vector<std::string>& listing = m_context.listing();
    m_state.PointNumber = std::string("1");
    m_state.PointInfo = options.ShowInfo ? startInfo(fix) : std::string("-");
    if (options.FormatMN42)
        listing.push_back(mn42Line(fix, m_state.PointInfo));
    if (options.FormatAutoRoute)
        listing.push_back(autoRouteStartLine(fix, options));
    if (options.FormatCSV) {
        listing.push_back(csvHeader(options));
        listing.push_back(csvRow(fix, options, 0));
    }
    m_state.LastPointLat = m_state.MeterRefLat = fix.LatValue;
    m_state.LastPointLon = m_state.MeterRefLon = fix.LonValue;
}

bool RuleRun::readPair()
{
    if (!search(&RunContext::readGGA) || !search(&RunContext::readVTG))
        return false;
    m_state.CurTime = m_context.fix().FixTime;
    m_state.CurCourse = m_context.fix().Course;
    return true;
}

// The next line that the reader accepts: a GGA sentence of any quality, or a VTG sentence with
// the lines before it passed over. False at the end of the log or on Abort.
bool RuleRun::search(bool (RunContext::*read)(int))
{
    bool accepted = false;
    do {
        accepted = (m_context.*read)(m_state.LineIndex);
        if (m_context.options().AbortRun) {
            m_aborted = true;
            return false;
        }
        if (++m_state.LineIndex > m_context.lineCount())
            return false;
    } while (!accepted);
    return true;
}

} // namespace kolvanto
