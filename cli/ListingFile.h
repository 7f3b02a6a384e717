#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/RunOptions.h"

namespace kolvanto::cli {

// The listing as a route file holds it: every line followed by CR LF, bytes unchanged (Windows-1252,
// or UTF-8 without a byte-order mark for GPX).
void writeListing(std::ostream& out, const std::vector<std::string>& listing);

// Writes the listing to the file whole or not at all: into a temporary file beside it that is
// renamed over it at the end, so a failure leaves an earlier file as it was. Returns the German
// UTF-8 message of a failure ("Datei <path> kann nicht erstellt werden", "nach <path> kann nicht
// geschrieben werden"), nothing on success.
std::optional<std::string> writeListingFile(const std::filesystem::path& path, const std::vector<std::string>& listing);

// The file name of a log with its extension, from its last '.', replaced by the format's (.rte for
// MN|4.2, .gpx for GPX, .csv for the others), or with the extension appended when it has none: tour1.txt ->
// tour1.rte.
std::string routeFileName(std::string_view logFileName, core::OutputFormat format);

} // namespace kolvanto::cli
