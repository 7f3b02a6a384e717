#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/GpsFix.h"
#include "core/LogLine.h"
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

// Reads GGA and VTG sentences into the current fix. A line that fails the checksum or kind test
// is reported (with ShowError) and changes nothing but the decimal texts; a malformed number raises
// ConversionError, leaving the fields written before it.
//
// The classic reading takes a line as one sentence, only the $GP talker and only fix quality "1".
// With options.gnssReading the sentence is framed inside the line (framedSentence), any talker
// names it and qualities 1 to 5 are fixes; reports still show the whole line.
class NmeaReader {
public:
    NmeaReader(GpsFix& fix, const RunOptions& options, ErrorReporter& reporter);

    // For a log without any correct VTG sentence (see isCorrectVtg): readVtg reads RMC sentences
    // instead, and its reports keep their VTG texts. Only with the GNSS reading.
    void setRmcInPlaceOfVtg(bool on) { m_rmcInPlaceOfVtg = on; }
    bool readsRmcInPlaceOfVtg() const { return m_rmcInPlaceOfVtg; }

    // $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
    // Taken when the line passed both checks and its fields were stored, whatever the fix quality.
    // A usable quality whose latitude is above 90 degrees or longitude above 180 leaves the last
    // valid position as it was and marks the fix offEarth: it is read as a fix without a usable
    // quality (isValidFix).
    // Every GGA reading, taken or not, starts by setting both decimal texts to "0".
    ReadResult readGga(const LogLine& line, int index);

    // $GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48
    // In place of VTG:
    // $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A
    // course from field 8, speed from the knots of field 7 (kmhFromKnots).
    ReadResult readVtg(const LogLine& line, int index);

    // What a GGA reading leaves of the fix on a line it refuses without a report, for a caller
    // that knows the line names no GGA sentence and skips the reading.
    void passOverGga();

private:
    ReadResult report(std::string_view prefix, std::string_view line, int index);
    void storeAltitude(std::string_view altitude);
    void storePosition(bool south, bool west);
    void readPosition(long double& latitude, long double& longitude, bool south, bool west);
    void storePositionTexts(bool south, bool west);

    GpsFix& m_fix;
    const RunOptions& m_options;
    ErrorReporter& m_reporter;
    bool m_rmcInPlaceOfVtg = false;
};

// Whether the line could be a GGA or VTG sentence at all: its first six characters name one.
// Inline: the run asks it of every line it passes over.
inline bool namesGgaOrVtg(std::string_view line)
{
    const std::string_view name = line.substr(0, 6);
    return name == "$GPGGA" || name == "$GPVTG";
}

// The GNSS reading's sentence of a line: from the first '$' up to and including the two
// characters after the first '*' behind it; with no such '*' or fewer than two characters after
// it, up to the end of the line. A line without '$' is its own sentence.
// "NMEA,$GPGGA,...*5C,1690549432000" -> "$GPGGA,...*5C".
std::string_view framedSentence(std::string_view line);

// The GNSS reading's kind test: '$', two talker letters of any kind, then kind ("GGA", "VTG",
// "RMC").
bool isSentenceKind(std::string_view sentence, std::string_view kind);

// namesGnssSentence for a line that does not start with '$'.
bool namesGnssSentenceFurtherOn(std::string_view line, std::string_view kind);

// The GNSS reading's counterpart of namesGgaOrVtg: whether the sentence framed in the line could
// be a sentence of that kind ("GGA", "VTG", "RMC"). False only where a reader of that kind would
// refuse the line. Inline for the common line that starts with its sentence, as the run asks it of
// every line it passes over.
inline bool namesGnssSentence(std::string_view line, std::string_view kind)
{
    if (line.empty() || line[0] != '$')
        return namesGnssSentenceFurtherOn(line, kind);
    return line.size() >= 6 && kind.size() == 3 && line[3] == kind[0] && line[4] == kind[1] && line[5] == kind[2];
}

// Whether the quality field marks a usable fix: "1" in the classic reading; "1" to "5" (GPS,
// DGPS, PPS, RTK fixed, RTK float) in the GNSS reading.
bool isFixQuality(std::string_view quality, const RunOptions& options);

// Whether the fix the readers left is a valid one: a usable quality and a position on the earth.
// Everything that asks for a valid fix (the start point, the rules, the all-fixes mode, the map's
// track) asks this.
inline bool isValidFix(const GpsFix& fix, const RunOptions& options)
{
    return !fix.offEarth && isFixQuality(fix.quality, options);
}

// The report texts of a GGA sentence that is not a valid fix, before " Position <n> erkannt":
// one whose quality is not usable, and one whose position the earth does not have. first: the
// start point's search ("ersten GPGGA"), else the all-fixes mode.
std::string_view invalidFixReport(const GpsFix& fix, bool first);

// The UTC date and time of an RMC sentence: $GPRMC,123519,A,...,230394,... gives 1994-03-23 and
// "123519". Years 80 to 99 are 19xx, the others 20xx.
struct RmcStamp {
    int year = 0;
    int month = 0;
    int day = 0;
    std::string time; // field 1 as logged

    bool operator==(const RmcStamp&) const = default;
};

// The stamp of an RMC sentence with a correct checksum and a real date in field 9 (ddmmyy), read
// as the readers read the line: the line itself with the $GP talker, or with options.gnssReading
// the sentence framed in it with any talker. Nothing for every other line.
std::optional<RmcStamp> rmcStamp(std::string_view line, const RunOptions& options);

// Whether the line holds a VTG sentence of any talker with a correct checksum, read as the GNSS
// reading frames it. A log without one gives its course and speed by RMC sentences.
bool isCorrectVtg(std::string_view line);

} // namespace kolvanto::core
