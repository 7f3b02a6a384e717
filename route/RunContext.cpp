#include "route/RunContext.h"

#include "route/LogLines.h"
#include "route/RouteRun.h"

namespace kolvanto {

RunContext::RunContext(const std::vector<std::string_view>& log, const TRuleSettings& rules, TGpsFix& fix,
                       TRunOptions& options, std::vector<std::string>& listing, RouteHost& host)
    : m_log(log), m_rules(rules), m_fix(fix), m_options(options), m_listing(listing), m_host(host),
      m_reader(fix, options, host)
{
}

std::string_view RunContext::line(int index) const
{
    return lineAt(m_log, index);
}

// Without error boxes a line that names neither sentence fails both readers silently, so its
// checksum need not be computed.
bool RunContext::passOver(std::string_view text) const
{
    return !m_options.ShowError && !namesGgaOrVtg(text);
}

bool RunContext::readGGA(int index)
{
    const std::string_view text = line(index);
    if (passOver(text)) {
        // What GetGGA leaves behind on a line it refuses.
        m_fix.LatDez.assign(1, '0');
        m_fix.LonDez.assign(1, '0');
        m_options.AbortRun = false;
        return false;
    }
    return m_reader.GetGGA(text, index);
}

bool RunContext::readVTG(int index)
{
    const std::string_view text = line(index);
    if (passOver(text))
        return false;
    return m_reader.GetVTG(text, index);
}

bool RunContext::reportLine(std::string_view prefix, int index)
{
    std::string text(prefix);
    text += std::to_string(index);
    text += " erkannt\r";
    text += line(index);
    m_options.AbortRun = m_host.askAbortOrIgnore(text) == BoxAnswer::Abort;
    return m_options.AbortRun;
}

void RunContext::showLineCount()
{
    // Setting the caption it already shows changes nothing, so a long scan skips those calls.
    if (m_captionSet && m_captionCount == m_listing.size())
        return;
    m_captionSet = true;
    m_captionCount = m_listing.size();
    m_host.setCaption(m_options.FormatLabel + "Routenpunkte := " + std::to_string(m_captionCount));
}

} // namespace kolvanto
