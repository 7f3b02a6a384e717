#pragma once

#include <string>

namespace kolvanto::core {
struct RunOptions;
}

namespace kolvanto::settings {

// Every value of the settings file; the defaults are those of a first start without a file.
struct Settings {
    int formatNumber = 1;                      // [Navi] output format number
    bool showInfo = false;                     // [Options]
    int windowHeight = 693, windowWidth = 853; // [Size] H W: window height and width
    int windowTop = 20, windowLeft = 20;       // [Pos] T H: window top and left edge (the left edge is stored as H)
    int logFrameHeight = 338, logFrameWidth = 440, listingFrameHeight = 338, listingFrameWidth = 398,
        rulesFrameHeight = 223, rulesFrameWidth = 843;
    // [Setup] the rule controls
    bool distanceRule = true;
    int distanceMetres = 1000, distanceMaxSpeed = 50;
    bool turnRule = true;
    int turnDegrees = 75, turnMinSpeed = 20;
    bool stopRule = true;
    int stopMinutes = 3;
    bool timeRule = false;
    int timeSeconds = 30;
    int minimumDistance = 50;
    bool allFixes = false;
    // [Pref] run options without a control
    double stopSpeed = 1.0, startSpeed = 7.0;
    int altitudeCorrection = -48;
    std::string csvSeparator = ";";
    int timeCorrection = 0;
    // [Dir] start folders of the file dialogs, Windows-1252 paths
    std::string logFolder, routeFolder;
    // [Debug], read but never written
    bool showFindButton = false, showErrorMenu = false, showErrors = false;

    bool operator==(const Settings&) const = default;
};

// Hands the settings that steer a run to the run options. Sys 1..3 selects that format; any other
// number leaves the options' format as it is. Also ShowInfo, ShowError, StopSpeed, StartSpeed,
// HKor, CsvSeparator (CSVTrenner) and TimeKor.
void applyToOptions(const Settings& settings, core::RunOptions& options);

} // namespace kolvanto::settings
