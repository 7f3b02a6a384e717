#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NmeaReader.h"
#include "core/RunOptions.h"

namespace kolvanto::route {

// The date of a GPX point is that of the latest dated RMC sentence before its GGA line. Reading
// the stamp of every RMC sentence cost a GPX run more than its points: the trail keeps the lines
// that name one and reads them only when a point asks, newest first, so that mostly one line is
// read. It keeps at most kCapacity lines; when full it reads the stamps the mark and the lines
// need and forgets the lines.
class RmcStampTrail {
public:
    static constexpr std::size_t kCapacity = 64;

    explicit RmcStampTrail(const core::RunOptions& options) : m_options(options) {}

    // The next line of the log, in order; kept if it names an RMC sentence as the reading frames it.
    // Inline: a GPX run notes every line, and most are not kept.
    void note(std::string_view line)
    {
        const bool namesRmc =
            m_options.gnssReading ? core::namesGnssSentence(line, "RMC") : line.substr(0, 6) == "$GPRMC";
        if (namesRmc)
            keep(line);
    }

    // The place of a GGA sentence taken: every line noted so far lies before it.
    void mark();

    // The stamp of the latest dated RMC sentence noted before the mark; nothing when there is none.
    const std::optional<core::RmcStamp>& stampAtMark();

private:
    void keep(std::string_view line);
    // The stamp of the latest dated line among the first count kept, else the one before them.
    std::optional<core::RmcStamp> latestAmong(std::size_t count) const;
    void forgetLines();

    const core::RunOptions& m_options;
    std::vector<std::string> m_lines; // kept lines, oldest first; the first m_count are in use
    std::size_t m_count = 0;
    std::optional<core::RmcStamp> m_before; // the stamp of the lines before those kept
    std::size_t m_markCount = 0;            // the kept lines before the mark
    bool m_markRead = true;                 // m_markStamp holds the stamp at the mark
    std::optional<core::RmcStamp> m_markStamp;
};

} // namespace kolvanto::route
