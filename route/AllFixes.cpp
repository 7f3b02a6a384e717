#include "route/AllFixes.h"

#include "core/Arithmetic.h"
#include "route/ListingFormats.h"
#include "route/RunContext.h"

namespace kolvanto {

AllFixes::AllFixes(RunContext& context) : m_context(context) {}

bool AllFixes::AllGGA()
{
    const TRunOptions& options = m_context.options();
    if (options.FormatCSV)
        m_context.listing().push_back(csvHeader(options));
    while (m_lineIndex < m_context.lineCount()) {
        const int ggaIndex = m_lineIndex;
        const bool accepted = m_context.readGGA(ggaIndex);
        if (options.AbortRun)
            return false;
        ++m_lineIndex;
        if (!accepted) {
            if (options.ShowError &&
                m_context.reportLine("Fehler beim Lesen des GPGGA Datensatz an Position ", ggaIndex))
                return false;
            continue;
        }
        if (!findVTG())
            return !options.AbortRun;
        if (m_context.fix().FixQuality == "1")
            writePoint();
        else if (options.ShowError &&
                 m_context.reportLine("Sat - Fehler beim Lesen des GGA Datensatz an Position ", ggaIndex))
            return false;
    }
    return true;
}

// Lines between the GGA and the VTG sentence, another GGA sentence included, are passed over.
bool AllFixes::findVTG()
{
    for (;;) {
        const bool accepted = m_context.readVTG(m_lineIndex);
        if (m_context.options().AbortRun)
            return false;
        if (++m_lineIndex > m_context.lineCount())
            return false;
        if (accepted)
            return true;
    }
}

void AllFixes::writePoint()
{
    const TGpsFix& fix = m_context.fix();
    const TRunOptions& options = m_context.options();
    const std::string number = nextPointNumber(m_context.listing());
    const std::string info = options.ShowInfo ? allFixesInfo(number, fix, options) : std::string("-");
    const int distance = Dist(m_prevLat, m_prevLon, fix.LatValue, fix.LonValue);
    appendPointLines(m_context.listing(), fix, options, number, info, distance);
    m_prevLat = fix.LatValue;
    m_prevLon = fix.LonValue;
}

} // namespace kolvanto
