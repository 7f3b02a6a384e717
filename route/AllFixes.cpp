#include "route/AllFixes.h"

#include "core/Arithmetic.h"
#include "route/ListingFormats.h"
#include "route/RunContext.h"

namespace kolvanto::route {

AllFixes::AllFixes(RunContext& context) : m_context(context) {}

bool AllFixes::run()
{
    const core::RunOptions& options = m_context.options();
    if (options.formatCsv)
        m_context.listing().push_back(csvHeader(options));
    while (m_lineIndex < m_context.lineCount()) {
        const int ggaIndex = m_lineIndex;
        const bool accepted = m_context.readGga(ggaIndex);
        if (options.abortRun)
            return false;
        ++m_lineIndex;
        if (!accepted) {
            if (options.showErrors &&
                m_context.reportLine("Fehler beim Lesen des GPGGA Datensatz an Position ", ggaIndex))
                return false;
            continue;
        }
        if (!findVtg())
            return !options.abortRun;
        if (m_context.fix().quality == "1")
            writePoint();
        else if (options.showErrors &&
                 m_context.reportLine("Sat - Fehler beim Lesen des GGA Datensatz an Position ", ggaIndex))
            return false;
    }
    return true;
}

// Lines between the GGA and the VTG sentence, another GGA sentence included, are passed over.
bool AllFixes::findVtg()
{
    for (;;) {
        const bool accepted = m_context.readVtg(m_lineIndex);
        if (m_context.options().abortRun)
            return false;
        if (++m_lineIndex > m_context.lineCount())
            return false;
        if (accepted)
            return true;
    }
}

void AllFixes::writePoint()
{
    const core::GpsFix& fix = m_context.fix();
    const core::RunOptions& options = m_context.options();
    const std::string number = nextPointNumber(m_context.listing());
    const std::string info = options.showInfo ? allFixesInfo(number, fix, options) : std::string("-");
    const int distance = core::greatCircleMetres(m_prevLat, m_prevLon, fix.latitude, fix.longitude);
    appendPointLines(m_context.listing(), fix, options, number, info, distance);
    m_prevLat = fix.latitude;
    m_prevLon = fix.longitude;
}

} // namespace kolvanto::route
