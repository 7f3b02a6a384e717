#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/GpsFix.h"
#include "core/RunOptions.h"

namespace kolvanto::core {

enum class BoxAnswer { Abort, Ignore };

// What a reader needs from its caller: a modal "Fehler" box with the buttons "&Abbrechen" and
// "&Ignorieren", shown only while ShowError is set. Closing the box otherwise counts as Ignore.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual BoxAnswer askAbortOrIgnore(const std::string& text) = 0;
};

// The NMEA checksum: exclusive or of all bytes of the body; 0 for an empty body.
std::uint8_t nmeaChecksum(std::string_view body);

// Reads GGA and VTG sentences into the current fix. A line that fails the checksum or kind test
// is reported (with ShowError) and changes nothing but LatDez/LonDez; a malformed number raises
// ConversionError, leaving the fields written before it.
class NmeaReader {
public:
    NmeaReader(GpsFix& fix, RunOptions& options, ErrorReporter& reporter);

    // $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
    // True when the line passed both checks and its fields were stored, whatever the fix quality.
    bool readGga(std::string_view line, int index);

    // $GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48
    bool readVtg(std::string_view line, int index);

private:
    bool report(std::string_view prefix, std::string_view line, int index);
    void storeAltitude(std::string_view altitude);
    void storePosition(bool south, bool west);

    GpsFix& m_fix;
    RunOptions& m_options;
    ErrorReporter& m_reporter;
};

// Whether the line could be a GGA or VTG sentence at all: its first six characters name one.
bool namesGgaOrVtg(std::string_view line);

} // namespace kolvanto::core
