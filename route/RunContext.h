#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GpsFix.h"
#include "core/NmeaReader.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "route/GpxDocument.h"
#include "route/MapPoints.h"

namespace kolvanto::route {

class RouteHost;

// What one run works with: the log, the rule settings, the current fix, the options, the listing
// and the host, plus the readers over them.
class RunContext {
public:
    RunContext(const std::vector<std::string_view>& log, const core::RuleSettings& rules, core::GpsFix& fix,
               const core::RunOptions& options, std::vector<std::string>& listing, RouteHost& host,
               std::string_view logName = {});

    int lineCount() const { return static_cast<int>(m_log.size()); }

    // The log line at index; the index equal to the line count gives an empty text.
    std::string_view line(int index) const;

    // The GGA and VTG readers on the line at index.
    core::ReadResult readGga(int index);
    core::ReadResult readVtg(int index);

    // Shows an Abort/Ignore box: prefix, index, " erkannt", CR, the line's text. True on Abort.
    bool reportLine(std::string_view prefix, int index);

    // Reports the caption "<format label>Routenpunkte := <count>" with the listing: the count is
    // the listing's line count, in GPX the number of points.
    void showLineCount();

    // Writes a route point from the current fix in the options' format. In GPX the point is
    // collected for the document and the listing gets its element line until finishListing;
    // stop is the stop that a stop point ends. reason: what picked the point, for the map.
    void writePoint(std::string_view pointNumber, std::string_view pointInfo, int distance, PointReason reason,
                    const GpxStop* stop = nullptr);

    // Notes the point the current fix gives on the listing line given (see RoutePoint); writePoint
    // does this itself.
    void notePoint(PointReason reason, std::size_t listingLine);

    // The points noted so far, their lines those of the final listing once finishListing has run.
    std::vector<RoutePoint> takePoints() { return std::move(m_points); }

    // In GPX: the listing becomes the whole document of the points written, and is shown. Nothing
    // in the other formats.
    void finishListing();

    const core::RuleSettings& rules() const { return m_rules; }
    core::GpsFix& fix() { return m_fix; }
    const core::RunOptions& options() const { return m_options; }
    std::vector<std::string>& listing() { return m_listing; }
    RouteHost& host() { return m_host; }

private:
    bool passOver(std::string_view text, std::string_view gnssKind) const;

    const std::vector<std::string_view>& m_log;
    const core::RuleSettings& m_rules;
    core::GpsFix& m_fix;
    const core::RunOptions& m_options;
    std::vector<std::string>& m_listing;
    RouteHost& m_host;
    core::NmeaReader m_reader;
    // GPX only: the point document, and the dated RMC sentences of the log by line index.
    GpxDocument m_gpx;
    std::vector<std::pair<int, core::RmcStamp>> m_rmcStamps;
    int m_ggaIndex = -1; // the line of the last GGA sentence taken
    std::vector<RoutePoint> m_points;
    std::size_t m_captionCount = 0;
    bool m_captionSet = false;
};

} // namespace kolvanto::route
