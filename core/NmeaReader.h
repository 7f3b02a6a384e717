#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/GpsFix.h"
#include "core/RunOptions.h"

namespace kolvanto::core {

enum class BoxAnswer { Abort, Ignore };

// What became of one line handed to a reader.
enum class ReadResult {
    Taken,   // both checks passed and the fields were stored
    Refused, // a failed check; reported with ShowError and answered Ignore, or not reported
    Aborted, // a failed check reported with ShowError and answered Abort: the run ends
};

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
// is reported (with ShowError) and changes nothing but the decimal texts; a malformed number raises
// ConversionError, leaving the fields written before it.
class NmeaReader {
public:
    NmeaReader(GpsFix& fix, const RunOptions& options, ErrorReporter& reporter);

    // $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
    // Taken when the line passed both checks and its fields were stored, whatever the fix quality.
    // Every GGA reading, taken or not, starts by setting both decimal texts to "0".
    ReadResult readGga(std::string_view line, int index);

    // $GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48
    ReadResult readVtg(std::string_view line, int index);

private:
    ReadResult report(std::string_view prefix, std::string_view line, int index);
    void storeAltitude(std::string_view altitude);
    void storePosition(bool south, bool west);

    GpsFix& m_fix;
    const RunOptions& m_options;
    ErrorReporter& m_reporter;
};

// Whether the line could be a GGA or VTG sentence at all: its first six characters name one.
bool namesGgaOrVtg(std::string_view line);

} // namespace kolvanto::core
