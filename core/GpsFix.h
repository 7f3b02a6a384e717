#pragma once

#include <string>
#include <string_view>

namespace kolvanto::core {

// The four coordinate texts of a fix: latitude and longitude in decimal degrees and in degrees,
// minutes and seconds. A reader stores what a position's texts are made of; each pair is made
// when one of its texts is first read, as most fixes never become a point. The texts are read
// only through this type, so none is read before it is made.
class CoordinateTexts {
public:
    // Both decimal texts "0"; the degree texts stay those of the last valid position.
    void zeroDecimals();

    // All four texts those of a valid position: latitude and longitude as logged (ddmm.mmmm and
    // dddmm.mmmm, texts the conversions accept), south and west negative, decimalChar in the texts.
    void setPosition(std::string_view latitudeNmea, std::string_view longitudeNmea, bool south, bool west,
                     char decimalChar);

    // One text as given; the others stay as they read.
    void setLatitudeDecimal(std::string text);
    void setLongitudeDecimal(std::string text);
    void setLatitudeDms(std::string text);
    void setLongitudeDms(std::string text);

    const std::string& latitudeDecimal() const;
    const std::string& longitudeDecimal() const;
    const std::string& latitudeDms() const;
    const std::string& longitudeDms() const;

    // Equal when all four texts read the same.
    bool operator==(const CoordinateTexts& other) const;

private:
    void makeDecimals() const;
    void makeDegrees() const;

    mutable std::string m_latitudeDecimal;
    mutable std::string m_longitudeDecimal;
    mutable std::string m_latitudeDms;
    mutable std::string m_longitudeDms;
    // What the texts due are made of.
    std::string m_latitudeNmea;
    std::string m_longitudeNmea;
    bool m_south = false;
    bool m_west = false;
    char m_decimalChar = '.';
    mutable bool m_decimalsDue = false;
    mutable bool m_degreesDue = false;
};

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

    // The decimal texts: "0" from the start of every GGA reading; decimal degrees once it ends
    // with a valid fix. The degree texts (degrees, minutes and seconds) change with the last valid
    // fix below.
    CoordinateTexts coordinates;
    const std::string& latitudeDecimal() const { return coordinates.latitudeDecimal(); }
    const std::string& longitudeDecimal() const { return coordinates.longitudeDecimal(); }
    const std::string& latitudeDms() const { return coordinates.latitudeDms(); }
    const std::string& longitudeDms() const { return coordinates.longitudeDms(); }

    // The last valid fix; these change together with the degree texts and only then.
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
