#pragma once

#include <string>

namespace kolvanto::core {

// An output format by the number the settings file stores it as ([Navi] Sys). The format table
// (route/OutputFormats) holds every format; the first four have names here for code that means one.
enum class OutputFormat : int { MN42 = 1, AutoRoute = 2, CSV = 3, GPX = 4 };

// Switches and preferences that steer reading and route generation. One instance lives as long
// as the program.
struct RunOptions {
    OutputFormat format = OutputFormat::MN42;

    std::string csvSeparator = ";"; // [Pref] CSVTrenner
    bool showInfo = false;          // write the route point info text into the listing lines
    bool showErrors = false;        // show reading error boxes
    // [Pref] GNSS: read the logs of today's receivers as well (see NmeaReader.h): sentences framed
    // inside a line, any talker, fix qualities 1 to 5, RMC in place of VTG in a log without VTG.
    bool gnssReading = false;

    // The user's locale, taken once at start (see LocaleChars.h).
    char decimalChar = ',';
    char timeChar = ':';
    // Long time format: hh/h hours (24 h, or 12 h when AMPM appears), mm/m minutes, ss/s seconds,
    // AMPM the morning or afternoon mark, ':' the time separator; other characters stand as they are.
    std::string longTimeFormat = "hh:mm:ss";
    std::string amText = "AM";
    std::string pmText = "PM";

    int altitudeCorrection = -48;  // metres added to every GGA altitude
    int timeCorrection = 0;        // whole hours added to fix times for display
    long double stopSpeed = 1.0L;  // km/h below which a stop begins
    long double startSpeed = 7.0L; // km/h above which a stop can end
};

} // namespace kolvanto::core
