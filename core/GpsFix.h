#pragma once

#include <string>

namespace kolvanto::core {

// The current fix: what the sentence readers last took from the log, kept as texts ready for the
// listing lines and as numbers for the arithmetic. One instance lives as long as the program; each
// reader overwrites only its own fields, so values carry over from sentence to sentence and from
// one run to the next. All texts are Windows-1252 bytes.
struct GpsFix {
    // From every accepted GGA sentence, whatever its fix quality.
    std::string time;          // hhmmss or hhmmss.ss, as logged
    std::string latitudeNmea;  // ddmm.mmmm, as logged
    std::string longitudeNmea; // dddmm.mmmm, as logged
    std::string quality;       // "1" marks a GPS fix
    std::string satellites;
    std::string hdop;
    std::string altitude; // integer part of the altitude plus HKor; empty when the field was empty
    // A usable quality whose position the earth does not have: a latitude above 90 degrees or a
    // longitude above 180. Such a fix counts as one without a usable quality (isValidFix).
    bool offEarth = false;

    // "0" from the start of every GGA reading; decimal degrees once it ends with a quality-1 fix.
    std::string latitudeDecimal;
    std::string longitudeDecimal;

    // The last valid fix; these six change together and only then.
    std::string latitudeDms; // degrees, minutes and seconds text
    std::string longitudeDms;
    std::string validLatitudeNmea;
    std::string validLongitudeNmea;
    long double latitude = 0;  // decimal degrees, negative in the south
    long double longitude = 0; // decimal degrees, negative in the west

    // From every accepted VTG sentence.
    std::string course;    // true course, "0.00" when the field is empty
    std::string speedKmh;  // km/h with DecimalChar in place of its first '.'
    long double speed = 0; // the number of SpeedKmh

    bool operator==(const GpsFix&) const = default;
};

} // namespace kolvanto::core
