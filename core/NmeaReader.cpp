#include "core/NmeaReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/Conversions.h"
#include "core/Parsing.h"
#include "core/SentenceFields.h"

namespace kolvanto::core {
namespace {

// The line without its first character and its last three: for "$...*hh" the part between.
std::string_view checksumBody(std::string_view line)
{
    return line.size() > 4 ? line.substr(1, line.size() - 4) : std::string_view{};
}

// Whether the line ends in the upper-case hex digits of sum, the checksum of its body.
bool endsInChecksum(std::string_view line, std::uint8_t sum)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char expected[2] = {kHex[sum >> 4], kHex[sum & 0x0F]};
    // Given: the last two characters, compared case-sensitively with the upper-case digits.
    const std::string_view given = line.size() >= 2 ? line.substr(line.size() - 2) : line;
    return given == std::string_view(expected, 2);
}

bool checksumMatches(std::string_view line)
{
    return endsInChecksum(line, SentenceFields(checksumBody(line), 1).checksum());
}

// The library's assignment out of line, so that the common path of copyField needs no registers
// saved: inlined, it made every call pay for it.
[[gnu::noinline]] void assignText(std::string& to, std::string_view from)
{
    to.assign(from);
}

// Copies n bytes, at least one Word and at most two, as two words that overlap where n is less.
template <typename Word> void copyTwoWords(char* target, const char* source, std::size_t n)
{
    Word head = 0;
    Word tail = 0;
    std::memcpy(&head, source, sizeof(Word));
    std::memcpy(&tail, source + n - sizeof(Word), sizeof(Word));
    std::memcpy(target, &head, sizeof(Word));
    std::memcpy(target + n - sizeof(Word), &tail, sizeof(Word));
}

// Copies a field into a text of the fix. A field mostly keeps its length from one sentence to the
// next, and then its bytes are written over the old ones in place, instead of by the library's
// general assignment, which showed in the profile for every field.
void copyField(std::string& to, std::string_view from)
{
    const std::size_t n = from.size();
    if (n != to.size() || n == 0 || n > 16) {
        assignText(to, from);
        return;
    }
    const char* source = from.data();
    char* target = to.data();
    if (n >= 8) {
        copyTwoWords<std::uint64_t>(target, source, n);
    } else if (n >= 4) {
        copyTwoWords<std::uint32_t>(target, source, n);
    } else {
        const char first = source[0];
        const char middle = source[n / 2];
        const char last = source[n - 1];
        target[0] = first;
        target[n / 2] = middle;
        target[n - 1] = last;
    }
}

} // namespace

std::string_view framedSentence(std::string_view line)
{
    // Most lines start with their sentence; a search finds the others.
    const std::size_t dollar = !line.empty() && line[0] == '$' ? 0 : line.find('$');
    if (dollar == std::string_view::npos)
        return line;
    const std::size_t star = line.find('*', dollar);
    if (star == std::string_view::npos || line.size() - star < 3)
        return line.substr(dollar);
    return line.substr(dollar, star + 3 - dollar);
}

namespace {

// Whether the three characters from position 3 on are the kind's. Three compares cost less than a
// library comparison of a length known only at run time.
bool kindAtThree(std::string_view sentence, std::string_view kind)
{
    return sentence.size() >= 6 && kind.size() == 3 && sentence[3] == kind[0] && sentence[4] == kind[1] &&
           sentence[5] == kind[2];
}

} // namespace

bool isSentenceKind(std::string_view sentence, std::string_view kind)
{
    return sentence.starts_with('$') && kindAtThree(sentence, kind);
}

bool namesGnssSentenceFurtherOn(std::string_view line, std::string_view kind)
{
    // The framed sentence starts at the first '$' and, where it is long enough to be named at all,
    // holds the line's characters there: no search for its '*' is needed.
    const std::size_t dollar = line.find('$');
    return dollar != std::string_view::npos && kindAtThree(line.substr(dollar), kind);
}

bool isFixQuality(std::string_view quality, const RunOptions& options)
{
    if (!options.gnssReading)
        return quality == "1";
    return quality.size() == 1 && quality[0] >= '1' && quality[0] <= '5';
}

std::string_view invalidFixReport(const GpsFix& fix, bool first)
{
    if (fix.offEarth)
        return first ? "Breite \xFC"
                       "ber 90\xB0 oder L\xE4nge \xFC"
                       "ber 180\xB0 im ersten GPGGA Datensatz an Position "
                     : "Breite \xFC"
                       "ber 90\xB0 oder L\xE4nge \xFC"
                       "ber 180\xB0 im GGA Datensatz an Position ";
    return first ? "Sat - Fehler beim Lesen des ersten GPGGA Datensatz an Position "
                 : "Sat - Fehler beim Lesen des GGA Datensatz an Position ";
}

bool isCorrectVtg(std::string_view line)
{
    const std::string_view sentence = framedSentence(line);
    return isSentenceKind(sentence, "VTG") && checksumMatches(sentence);
}

namespace {

// The sentence a reader looks at, the line itself or in the GNSS reading the one framed in it, and
// its fields up to the number wanted. A line that starts with '$' and has a '*' two characters
// before its end is mostly framed as a whole: it is split as one, and framed with a search for its
// first '*' only if the split met another '*' on the way.
struct FramedFields {
    FramedFields(const LogLine& line, std::size_t wanted, const RunOptions& options)
        : sentence(wholeLineFirst(line.text(), options)), fields(split(line, sentence, wanted))
    {
        if (options.gnssReading && fields.holdsStar()) {
            sentence = framedSentence(line.text());
            fields = SentenceFields(checksumBody(sentence), wanted);
        }
    }

    // The split made ahead is that of the whole line.
    static SentenceFields split(const LogLine& line, std::string_view sentence, std::size_t wanted)
    {
        if (const PackedFields* packed = line.split(); packed != nullptr && sentence.size() == line.text().size())
            return SentenceFields(checksumBody(sentence), *packed, wanted);
        return SentenceFields(checksumBody(sentence), wanted);
    }

    static std::string_view wholeLineFirst(std::string_view line, const RunOptions& options)
    {
        if (!options.gnssReading || (line.size() >= 3 && line[0] == '$' && line[line.size() - 3] == '*'))
            return line;
        return framedSentence(line);
    }

    std::string_view sentence;
    SentenceFields fields;
};

// Whether the sentence is of that kind: "$GP" and the kind, or in the GNSS reading any talker.
bool namesKind(std::string_view sentence, std::string_view kind, const RunOptions& options)
{
    if (options.gnssReading)
        return isSentenceKind(sentence, kind);
    return sentence.starts_with("$GP") && kindAtThree(sentence, kind);
}

} // namespace

PackedFields packedSentenceFields(std::string_view line)
{
    const bool named = kindAtThree(line, "GGA") || kindAtThree(line, "VTG");
    if (!named || line[0] != '$' || line[line.size() - 3] != '*')
        return {};
    return PackedFields(checksumBody(line));
}

std::optional<RmcStamp> rmcStamp(std::string_view line, const RunOptions& options)
{
    const FramedFields framed(line, 10, options); // up to the date
    const std::string_view sentence = framed.sentence;
    const SentenceFields& fields = framed.fields;
    if (!namesKind(sentence, "RMC", options) || !endsInChecksum(sentence, fields.checksum()))
        return std::nullopt;
    const std::string_view date = fields[9];
    if (date.size() != 6 || date.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto twoDigits = [date](std::size_t at) { return (date[at] - '0') * 10 + (date[at + 1] - '0'); };
    const int yy = twoDigits(4);
    RmcStamp stamp{yy >= 80 ? 1900 + yy : 2000 + yy, twoDigits(2), twoDigits(0), std::string(fields[1])};
    const std::chrono::year_month_day day{std::chrono::year(stamp.year), std::chrono::month(stamp.month),
                                          std::chrono::day(stamp.day)};
    if (!day.ok())
        return std::nullopt;
    return stamp;
}

NmeaReader::NmeaReader(GpsFix& fix, const RunOptions& options, ErrorReporter& reporter)
    : m_fix(fix), m_options(options), m_reporter(reporter)
{
}

ReadResult NmeaReader::readGga(const LogLine& line, int index)
{
    m_fix.coordinates.zeroDecimals();
    const FramedFields framed(line, 10, m_options); // up to the altitude
    const std::string_view sentence = framed.sentence;
    const SentenceFields& fields = framed.fields;
    if (!endsInChecksum(sentence, fields.checksum()))
        return report("Pr\xFC"
                      "fsummenfehler im GGA Datensatz an Position ",
                      line.text(), index);
    if (!namesKind(sentence, "GGA", m_options))
        return report("Keinen GGA Datensatz an Position ", line.text(), index);

    copyField(m_fix.time, fields[1]);
    copyField(m_fix.latitudeNmea, fields[2]);
    copyField(m_fix.longitudeNmea, fields[4]);
    copyField(m_fix.quality, fields[6]);
    copyField(m_fix.satellites, fields[7]);
    copyField(m_fix.hdop, fields[8]);
    storeAltitude(fields[9]);
    m_fix.offEarth = false;
    if (isFixQuality(m_fix.quality, m_options))
        storePosition(fields[3] == "S", fields[5] == "W");
    return ReadResult::Taken;
}

// 545.4 with HKor -48 gives 497: the integer part is cut from the text, not rounded. An empty
// field leaves the altitude empty.
void NmeaReader::storeAltitude(std::string_view altitude)
{
    // Altitudes are short: a loop beats a library search.
    std::size_t dot = 0;
    long long whole = 0;
    while (dot < altitude.size() && altitude[dot] >= '0' && altitude[dot] <= '9' && dot < 9)
        whole = whole * 10 + (altitude[dot++] - '0');
    // Up to nine digits and then the end or a '.': the number read on the way, written once.
    if (dot > 0 && (dot == altitude.size() || altitude[dot] == '.')) {
        char text[24];
        const std::to_chars_result written =
            std::to_chars(std::begin(text), std::end(text), whole + m_options.altitudeCorrection);
        copyField(m_fix.altitude, std::string_view(std::begin(text), written.ptr));
        return;
    }
    while (dot < altitude.size() && altitude[dot] != '.')
        ++dot;
    m_fix.altitude = altitude.substr(0, dot);
    if (altitude.empty())
        return;
    const long long metres = static_cast<long long>(parseInteger(m_fix.altitude)) + m_options.altitudeCorrection;
    m_fix.altitude = std::to_string(metres);
}

// A fix of usable quality becomes the last valid position; south and west count negative. Its
// texts are made when read (CoordinateTexts), but every check that making them would do is done here, in
// the same order, so that a malformed coordinate fails on the same line with the same message.
void NmeaReader::storePosition(bool south, bool west)
{
    const char decimal = m_options.decimalChar;
    long double latitude = 0;
    long double longitude = 0;
    // Most coordinates have the common form, whose checks cannot fail.
    const std::optional<long double> plainLatitude = plainCoordinateValue(m_fix.latitudeNmea, decimal);
    const std::optional<long double> plainLongitude = plainCoordinateValue(m_fix.longitudeNmea, decimal);
    if (plainLatitude && plainLongitude) {
        latitude = *plainLatitude;
        longitude = *plainLongitude;
    } else {
        readPosition(latitude, longitude, south, west);
    }
    // A position the earth does not have is no position: the last valid one stays. Exactly 90 and
    // 180 are on the earth. The plain form is never negative; a coordinate with a sign of its own
    // counts by its size.
    if (!(std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180)) {
        m_fix.offEarth = true;
        return;
    }
    copyField(m_fix.validLatitudeNmea, m_fix.latitudeNmea);
    m_fix.latitude = south ? -latitude : latitude;
    copyField(m_fix.validLongitudeNmea, m_fix.longitudeNmea);
    m_fix.longitude = west ? -longitude : longitude;
    m_fix.coordinates.setPosition(m_fix.latitudeNmea, m_fix.longitudeNmea, south, west, decimal);
}

// The coordinates of the fix with all their checks, in the order the texts would be made.
void NmeaReader::readPosition(long double& latitude, long double& longitude, bool south, bool west)
{
    const char decimal = m_options.decimalChar;
    try {
        latitude = decimalDegreesValue(m_fix.latitudeNmea, decimal);
        checkDegreesMinutesSeconds(m_fix.latitudeNmea);
        longitude = decimalDegreesValue(m_fix.longitudeNmea, decimal);
        checkDegreesMinutesSeconds(m_fix.longitudeNmea);
    } catch (...) {
        // This fix's texts as far as they go before the same error.
        storePositionTexts(south, west);
        throw;
    }
}

void NmeaReader::passOverGga()
{
    m_fix.coordinates.zeroDecimals();
}

// The eager form, texts and all: fails where storePosition fails, leaving what it leaves.
void NmeaReader::storePositionTexts(bool south, bool west)
{
    const char decimal = m_options.decimalChar;
    m_fix.validLatitudeNmea = m_fix.latitudeNmea;
    DecimalDegrees latitude = decimalDegrees(m_fix.latitudeNmea, decimal);
    m_fix.coordinates.setLatitudeDecimal(signedText(south, std::move(latitude.text)));
    m_fix.coordinates.setLatitudeDms(signedText(south, degreesMinutesSeconds(m_fix.latitudeNmea, decimal)));
    m_fix.latitude = south ? -latitude.value : latitude.value;
    m_fix.validLongitudeNmea = m_fix.longitudeNmea;
    DecimalDegrees longitude = decimalDegrees(m_fix.longitudeNmea, decimal);
    m_fix.coordinates.setLongitudeDecimal(signedText(west, std::move(longitude.text)));
    m_fix.coordinates.setLongitudeDms(signedText(west, degreesMinutesSeconds(m_fix.longitudeNmea, decimal)));
    m_fix.longitude = west ? -longitude.value : longitude.value;
}

ReadResult NmeaReader::readVtg(const LogLine& line, int index)
{
    const FramedFields framed(line, 9, m_options); // up to the RMC course
    const std::string_view sentence = framed.sentence;
    const SentenceFields& fields = framed.fields;
    if (!endsInChecksum(sentence, fields.checksum()))
        return report("Pr\xFC"
                      "fsummenfehler im VTG Datensatz an Position ",
                      line.text(), index);
    if (!namesKind(sentence, m_rmcInPlaceOfVtg ? "RMC" : "VTG", m_options))
        return report("Keinen g\xFCltigen VTG Datensatz an Position ", line.text(), index);

    const std::string_view course = fields[m_rmcInPlaceOfVtg ? 8 : 1];
    copyField(m_fix.course, course.empty() ? std::string_view("0.00") : course);
    const std::string_view speed = fields[7]; // VTG: km/h; RMC: knots
    if (speed.empty())
        m_fix.speedKmh.assign("0.00");
    else if (m_rmcInPlaceOfVtg)
        m_fix.speedKmh = kmhFromKnots(speed);
    else
        copyField(m_fix.speedKmh, speed);
    // The first '.' becomes the decimal character, in place.
    for (char& c : m_fix.speedKmh) {
        if (c == '.') {
            c = m_options.decimalChar;
            break;
        }
    }
    m_fix.speed = parseDecimal(m_fix.speedKmh, m_options.decimalChar);
    return ReadResult::Taken;
}

// With error reports on, asks Abort or Ignore.
ReadResult NmeaReader::report(std::string_view prefix, std::string_view line, int index)
{
    if (!m_options.showErrors)
        return ReadResult::Refused;
    std::string text(prefix);
    text += std::to_string(index);
    text += " erkannt\r";
    text += line;
    return m_reporter.askAbortOrIgnore(text) == BoxAnswer::Abort ? ReadResult::Aborted : ReadResult::Refused;
}

} // namespace kolvanto::core
