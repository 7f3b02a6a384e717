#include "route/RunContext.h"

#include "route/LogLines.h"
#include "route/RouteRun.h"

namespace kolvanto::route {

RunContext::RunContext(const std::vector<std::string_view>& log, const core::RuleSettings& rules, core::GpsFix& fix,
                       const core::RunOptions& options, std::vector<std::string>& listing, RouteHost& host)
    : m_log(log), m_rules(rules), m_fix(fix), m_options(options), m_listing(listing), m_host(host),
      m_reader(fix, options, host)
{
    // Decided once for the whole log: a single good VTG sentence anywhere keeps VTG.
    if (options.gnssReading)
        m_reader.setRmcInPlaceOfVtg(!core::holdsCorrectVtg(log));
}

std::string_view RunContext::line(int index) const
{
    return lineAt(m_log, index);
}

// Without error boxes a line that names neither sentence fails both readers silently, so its
// checksum need not be computed. In the GNSS reading the sentence framed in the line must name
// the kind that the reader asks for.
bool RunContext::passOver(std::string_view text, std::string_view gnssKind) const
{
    if (m_options.showErrors)
        return false;
    if (m_options.gnssReading)
        return !core::namesGnssSentence(text, gnssKind);
    return !core::namesGgaOrVtg(text);
}

core::ReadResult RunContext::readGga(int index)
{
    const std::string_view text = line(index);
    if (passOver(text, "GGA")) {
        // What the GGA reader leaves behind on a line it refuses.
        m_fix.latitudeDecimal.assign(1, '0');
        m_fix.longitudeDecimal.assign(1, '0');
        return core::ReadResult::Refused;
    }
    return m_reader.readGga(text, index);
}

core::ReadResult RunContext::readVtg(int index)
{
    const std::string_view text = line(index);
    if (passOver(text, m_reader.readsRmcInPlaceOfVtg() ? "RMC" : "VTG"))
        return core::ReadResult::Refused;
    return m_reader.readVtg(text, index);
}

bool RunContext::reportLine(std::string_view prefix, int index)
{
    std::string text(prefix);
    text += std::to_string(index);
    text += " erkannt\r";
    text += line(index);
    return m_host.askAbortOrIgnore(text) == core::BoxAnswer::Abort;
}

void RunContext::showLineCount()
{
    // Setting the caption it already shows changes nothing, so a long scan skips those calls.
    if (m_captionSet && m_captionCount == m_listing.size())
        return;
    m_captionSet = true;
    m_captionCount = m_listing.size();
    m_host.showProgress(core::formatLabel(m_options.format) + std::string("Routenpunkte := ") +
                            std::to_string(m_captionCount),
                        m_listing);
}

} // namespace kolvanto::route
