#include "route/RmcStampTrail.h"

namespace kolvanto::route {

// Only a line that names an RMC sentence can give a stamp (see core::rmcStamp).
void RmcStampTrail::keep(std::string_view line)
{
    if (m_count == kCapacity)
        forgetLines();
    if (m_count == m_lines.size())
        m_lines.emplace_back();
    m_lines[m_count++].assign(line); // the string keeps its buffer from line to line
}

void RmcStampTrail::mark()
{
    m_markCount = m_count;
    m_markRead = false;
}

const std::optional<core::RmcStamp>& RmcStampTrail::stampAtMark()
{
    if (!m_markRead) {
        m_markStamp = latestAmong(m_markCount);
        m_markRead = true;
    }
    return m_markStamp;
}

std::optional<core::RmcStamp> RmcStampTrail::latestAmong(std::size_t count) const
{
    for (std::size_t i = count; i > 0; --i) {
        if (std::optional<core::RmcStamp> stamp = core::rmcStamp(m_lines[i - 1], m_options))
            return stamp;
    }
    return m_before;
}

// The stamp at the mark is read before the lines it needs are gone.
void RmcStampTrail::forgetLines()
{
    stampAtMark();
    m_before = latestAmong(m_count);
    m_count = 0;
    m_markCount = 0;
}

} // namespace kolvanto::route
