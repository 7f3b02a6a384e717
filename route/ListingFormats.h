#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GpsFix.h"
#include "core/RunOptions.h"

namespace kolvanto::route {

// The text of every listing line, taken from the current fix and the options at the moment the
// line is written. Times go through displayTime, so a malformed fix time raises ConversionError.

// Navigon MN|4.2: info, ten "-" fields, longitude, latitude, two "-" fields, a final bar.
std::string mn42Line(const core::GpsFix& fix, std::string_view pointInfo);

// Microsoft AutoRoute: "<number> | Time: <time>;Speed: <km/h>; Höhe :<alt>;<lat>;<lon>", decimal commas.
std::string autoRouteLine(const core::GpsFix& fix, const core::RunOptions& options, std::string_view pointNumber);

// The same with " | Start-Time: " and the number 1.
std::string autoRouteStartLine(const core::GpsFix& fix, const core::RunOptions& options);

// The fourteen column names joined by CsvSeparator.
std::string csvHeader(const core::RunOptions& options);

// The fourteen values of the fix joined by CsvSeparator; distance in whole metres, "0" at the start.
std::string csvRow(const core::GpsFix& fix, const core::RunOptions& options, int distance);

// Info fields of MN|4.2 lines, one per kind of point. time6 is the fix time's first six characters.
std::string startInfo(const core::GpsFix& fix);
std::string distanceInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance, int meterDist);
std::string timeInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance);
std::string turnInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance, int turnDegrees);
// A point the shape guarantee of the route fitting adds: "5-T:123456 D:230 Form".
std::string shapeInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance);
std::string stopInfo(std::string_view pointNumber, std::string_view startTime, std::string_view endTime, int minutes);
std::string allFixesInfo(std::string_view pointNumber, const core::GpsFix& fix, const core::RunOptions& options);

// The number of the next point: the count of points written so far plus 1.
std::string pointNumberAfter(std::size_t pointsWritten);

} // namespace kolvanto::route
