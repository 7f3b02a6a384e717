#pragma once

#include <string>

#include "core/RuleSettings.h"
#include "core/RunOptions.h"

namespace kolvanto::settings {

// Every value of the settings file; the defaults are those of a first start without a file. The
// rules and the run preferences default to the engine's own defaults.
struct Settings {
    int formatNumber = 1;                      // [Navi] Sys
    bool showInfo = false;                     // [Options] ShowInfo
    int windowHeight = 693, windowWidth = 853; // [Size] H W: the window's outer size
    int windowTop = 20, windowLeft = 20;       // [Pos] T H: the window's top and left edge
    // [Size] NMH NMW NAH NAW STH STW: the log frame, the listing frame and the rules frame
    int logFrameHeight = 338, logFrameWidth = 440, listingFrameHeight = 338, listingFrameWidth = 398,
        rulesFrameHeight = 223, rulesFrameWidth = 843;
    core::RuleSettings rules; // [Setup] the rule controls
    // [Pref] run options without a control
    double stopSpeed = static_cast<double>(core::RunOptions{}.stopSpeed);
    double startSpeed = static_cast<double>(core::RunOptions{}.startSpeed);
    int altitudeCorrection = core::RunOptions{}.altitudeCorrection; // HKor
    std::string csvSeparator = core::RunOptions{}.csvSeparator;     // CSVTrenner
    int timeCorrection = core::RunOptions{}.timeCorrection;         // TimeKor
    bool gnssReading = core::RunOptions{}.gnssReading;              // GNSS
    // [Dir] NMEA Navi: start folders of the file dialogs, Windows-1252 paths; empty: the program folder
    std::string logFolder, routeFolder;
    // [Dir] NMEAFilter: the open dialog's filter chosen last (one of the window's filters)
    std::string logFilter = "NMEA-Logs (*.nmea *.nma *.log *.txt)";
    // [Karte] the map window: the URL template of its background tiles and the attribution their
    // makers ask for (Windows-1252), whether tiles are shown, and its outer place and size
    std::string tileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png"; // TileUrl
    std::string tileAttribution = "\xA9 OpenStreetMap-Mitwirkende";         // TileAttribution
    bool showTiles = true;                                                  // Tiles
    int mapLeft = 140, mapTop = 120, mapWidth = 800, mapHeight = 600;       // Left Top Width Height
    // [Debug] Find ShowErrorMenu ShowError, read but never written
    bool showFindButton = false, showErrorMenu = false, showErrors = false;

    bool operator==(const Settings&) const = default;
};

// Hands the settings that steer a run to the run options. Sys 1..3 selects that format; any other
// number leaves the options' format as it is. Also ShowInfo, ShowError, StopSpeed, StartSpeed,
// HKor, CsvSeparator (CSVTrenner), TimeKor and GNSS.
void applyToOptions(const Settings& settings, core::RunOptions& options);

} // namespace kolvanto::settings
