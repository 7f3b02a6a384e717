#pragma once

#include <string>

namespace kolvanto {

// The current fix: what the sentence readers last took from the log, kept as texts ready for the
// listing lines and as numbers for the arithmetic. One instance lives as long as the program; each
// reader overwrites only its own fields, so values carry over from sentence to sentence and from
// one run to the next. All texts are Windows-1252 bytes.
struct TGpsFix {
    // From every accepted GGA sentence, whatever its fix quality.
    std::string FixTime;    // hhmmss or hhmmss.ss, as logged
    std::string LatNmea;    // ddmm.mmmm, as logged
    std::string LonNmea;    // dddmm.mmmm, as logged
    std::string FixQuality; // "1" marks a GPS fix
    std::string SatCount;
    std::string Hdop;
    std::string Altitude; // integer part of the altitude plus HKor; empty when the field was empty

    // "0" from the start of every GGA reading; decimal degrees once it ends with a quality-1 fix.
    std::string LatDez;
    std::string LonDez;

    // The last quality-1 fix; these six change together and only then.
    std::string LatGrad; // degrees, minutes and seconds text
    std::string LonGrad;
    std::string ValidLatNmea;
    std::string ValidLonNmea;
    long double LatValue = 0; // decimal degrees, negative in the south
    long double LonValue = 0; // decimal degrees, negative in the west

    // From every accepted VTG sentence.
    std::string Course;       // true course, "0.00" when the field is empty
    std::string SpeedKmh;     // km/h with DecimalChar in place of its first '.'
    long double SpeedValue = 0; // the number of SpeedKmh

    long double LastDezValue = 0; // numeric result of the last KDez call
    int LastTurn = 0;             // heading change found by the last GradDif call, whole degrees

    bool operator==(const TGpsFix&) const = default;
};

} // namespace kolvanto
