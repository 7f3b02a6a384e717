#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/Arithmetic.h"
#include "core/FixedText.h"
#include "route/GpxDocument.h"
#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// The FIT protocol's pieces that a course file needs: its message numbers, field numbers, base
// types and enumerations, as the protocol's profile defines them.
namespace fit {

constexpr std::uint16_t kFileId = 0;
constexpr std::uint16_t kLap = 19;
constexpr std::uint16_t kRecord = 20;
constexpr std::uint16_t kEvent = 21;
constexpr std::uint16_t kCourse = 31;
constexpr std::uint16_t kCoursePoint = 32;

constexpr std::uint8_t kEnum = 0x00;
constexpr std::uint8_t kUint8 = 0x02;
constexpr std::uint8_t kString = 0x07;
constexpr std::uint8_t kUint16 = 0x84;
constexpr std::uint8_t kSint32 = 0x85;
constexpr std::uint8_t kUint32 = 0x86;

constexpr std::uint8_t kFileTypeCourse = 6;
constexpr std::uint16_t kManufacturerDevelopment = 255;
constexpr std::uint8_t kSportCycling = 2;
constexpr std::uint8_t kEventTimer = 0;
constexpr std::uint8_t kEventTypeStart = 0;
constexpr std::uint8_t kEventTypeStopAll = 4;

constexpr std::uint16_t kInvalidUint16 = 0xFFFF;
constexpr std::uint32_t kInvalidUint32 = 0xFFFFFFFF;

// Course point types.
constexpr std::uint8_t kGeneric = 0;
constexpr std::uint8_t kLeft = 6;
constexpr std::uint8_t kRight = 7;
constexpr std::uint8_t kSharpLeft = 20;
constexpr std::uint8_t kSharpRight = 22;

// The local message type each global message is defined as: one definition each.
enum Local : std::uint8_t { FileIdLocal, CourseLocal, LapLocal, EventLocal, RecordLocal, CoursePointLocal };

constexpr std::uint8_t kDefinitionHeader = 0x40;
constexpr std::size_t kHeaderSize = 14;
constexpr std::uint8_t kProtocolVersion = 0x10; // 1.0: no developer fields
constexpr std::uint16_t kProfileVersion = 2100; // 21.00
// The longest names written, in bytes before their terminating zero.
constexpr std::size_t kCourseNameBytes = 47;
constexpr std::size_t kPointNameBytes = 15;

struct Field {
    std::uint8_t number;
    std::uint8_t size;
    std::uint8_t baseType;
};

void put8(std::string& out, std::uint8_t value)
{
    out.push_back(static_cast<char>(value));
}

void put16(std::string& out, std::uint16_t value)
{
    put8(out, static_cast<std::uint8_t>(value & 0xFF));
    put8(out, static_cast<std::uint8_t>(value >> 8));
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void putSigned32(std::string& out, std::int32_t value)
{
    put32(out, static_cast<std::uint32_t>(value));
}

// A string field of the size given: the text, then zeros to the end.
void putString(std::string& out, std::string_view text, std::size_t size)
{
    out.append(text);
    out.append(size - text.size(), '\0');
}

// A definition message, little-endian, of the fields in the order their values follow.
void putDefinition(std::string& out, Local local, std::uint16_t global, std::initializer_list<Field> fields)
{
    put8(out, kDefinitionHeader | local);
    put8(out, 0); // reserved
    put8(out, 0); // little-endian
    put16(out, global);
    put8(out, static_cast<std::uint8_t>(fields.size()));
    for (const Field& field : fields) {
        put8(out, field.number);
        put8(out, field.size);
        put8(out, field.baseType);
    }
}

// The protocol's CRC-16 (polynomial 0x8005 reflected, starting at 0), four bits at a time.
std::uint16_t crc(std::uint16_t sum, std::string_view bytes)
{
    static constexpr std::array<std::uint16_t, 16> kTable{0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00,
                                                          0x2800, 0xE401, 0xA001, 0x6C00, 0x7800, 0xB401,
                                                          0x5000, 0x9C01, 0x8801, 0x4400};
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        for (const int shift : {0, 4}) {
            const std::uint16_t low = kTable[sum & 0xF];
            sum = static_cast<std::uint16_t>(((sum >> 4) & 0x0FFF) ^ low ^ kTable[(byte >> shift) & 0xF]);
        }
    }
    return sum;
}

// Degrees as semicircles: 2^31 of them to 180 degrees, the antimeridian's east side as its west.
std::int32_t semicircles(long double degrees)
{
    constexpr long double kPerDegree = 2147483648.0L / 180.0L;
    long double value = std::nearbyint(degrees * kPerDegree);
    if (value >= 2147483648.0L)
        value -= 4294967296.0L;
    if (!(value >= -2147483648.0L && value < 2147483648.0L))
        return 0x7FFFFFFF; // the invalid value
    return static_cast<std::int32_t>(value);
}

// Unix seconds of 1989-12-31T00:00:00Z, where FIT's time begins.
constexpr std::int64_t kFitEpochUnix = 631065600;
constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to the civil date.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool readNumber(std::string_view text, std::size_t at, std::size_t length, int& value)
{
    if (at + length > text.size())
        return false;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + length, value);
    return error == std::errc{} && end == first + length;
}

// FIT seconds of an xsd:dateTime as gpxTime makes it (YYYY-MM-DDThh:mm:ss[.f]Z), the fraction
// dropped; -1 for any other text or a time before FIT's epoch.
std::int64_t fitSeconds(std::string_view utc)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (utc.size() < 20 || utc[4] != '-' || utc[7] != '-' || utc[10] != 'T' || utc[13] != ':' || utc[16] != ':' ||
        !readNumber(utc, 0, 4, year) || !readNumber(utc, 5, 2, month) || !readNumber(utc, 8, 2, day) ||
        !readNumber(utc, 11, 2, hour) || !readNumber(utc, 14, 2, minute) || !readNumber(utc, 17, 2, second) ||
        month < 1 || month > 12 || day < 1 || day > 31)
        return -1;
    const std::int64_t unix =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kSecondsPerDay + hour * 3600 +
        minute * 60 + second;
    const std::int64_t seconds = unix - kFitEpochUnix;
    return seconds >= 0 && seconds <= 0xFFFFFFF0 ? seconds : -1;
}

} // namespace fit

// The bytes of one record: its header, time, position, altitude and distance.
constexpr std::size_t kRecordBytes = 19;

// A turn sharper than this many degrees is a sharp turn.
constexpr int kSharpTurnDegrees = 120;

// One record of the track: what the file holds of a fix.
struct Record {
    std::uint32_t time = 0;
    std::int32_t latitude = 0; // semicircles
    std::int32_t longitude = 0;
    std::uint16_t altitude = fit::kInvalidUint16; // (metres + 500) * 5
    std::uint32_t distance = 0;                   // centimetres from the start
};

struct CoursePoint {
    Record at;
    std::uint8_t type = fit::kGeneric;
    std::string name; // UTF-8, at most kPointNameBytes
};

// The altitude text of a fix ("" or whole metres) in FIT's scale, invalid where it does not fit.
std::uint16_t fitAltitude(std::string_view altitude)
{
    int metres = 0;
    const auto [end, error] = std::from_chars(altitude.data(), altitude.data() + altitude.size(), metres);
    if (altitude.empty() || error != std::errc{} || end != altitude.data() + altitude.size())
        return fit::kInvalidUint16;
    const long value = (static_cast<long>(metres) + 500) * 5;
    return value >= 0 && value < fit::kInvalidUint16 ? static_cast<std::uint16_t>(value) : fit::kInvalidUint16;
}

// At most `bytes` bytes of a UTF-8 text, cut before a character rather than inside one.
std::string cutUtf8(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return std::string(text);
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::string metresText(std::uint32_t centimetres)
{
    return std::to_string((centimetres + 50) / 100) + " m";
}

// The signed turn from one course to another in whole degrees, the shorter way round: positive to
// the right (clockwise), in (-180, 180]. 350 to 10 is +20, 10 to 350 is -20, 0 to 180 is +180.
int signedTurn(int fromDegrees, int toDegrees)
{
    int change = ((toDegrees - fromDegrees) % 360 + 360) % 360;
    if (change > 180)
        change -= 360;
    return change;
}

// A FIT course (file type course) after the public FIT protocol: file_id, course, lap, a timer
// start event, a record for every valid fix of the track (for every point in the all-fixes mode),
// the timer's stop event and the course points: the start, each turn (left or right by the sign
// of the heading change, sharp beyond kSharpTurnDegrees), each stop as "Halt N", and the end at
// the last point. The records are kept as their encoded bytes, 19 per fix (a week's log of half a
// million fixes: about 10 MB); the file is put together at the end. The listing describes it: a
// summary of the records and course points before one line per route point, the end after them.
class FitWriter : public ListingWriter {
public:
    explicit FitWriter(const WriterSetup& setup)
        : m_allFixes(setup.allFixes), m_name(cutUtf8(fileNameText(setup.logName), fit::kCourseNameBytes))
    {
        if (m_name.empty())
            m_name = "Kolvanto";
    }

    bool usesDates() const override { return true; }
    bool followsTrack() const override { return true; }

    // In the all-fixes mode every point is a valid fix, and writePoint adds its record: the fix
    // the run gives here just before is the same one.
    void addTrackFix(const core::GpsFix& fix, std::string_view utcTime) override
    {
        if (!m_allFixes)
            addRecord(fix, utcTime);
    }

    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        if (m_allFixes || m_records == 0)
            addRecord(point.fix, point.utcTime);
        // The point's fix is the record added last: its time and distance are the point's.
        Record at = m_last;
        at.latitude = fit::semicircles(point.fix.latitude);
        at.longitude = fit::semicircles(point.fix.longitude);
        m_lastPoint = at;
        m_lastPointLeading = !m_dated;
        // The first point is the start, also in the all-fixes mode, which has no start point.
        const PointReason reason = m_pointCount == 0 ? PointReason::Start : point.reason;
        ++m_pointCount;
        m_lastPointNumber = std::string(point.number);
        std::string line = "Punkt " + m_lastPointNumber + ":\t";
        switch (reason) {
        case PointReason::Start:
            line += addCoursePoint(at, fit::kGeneric, "Start");
            break;
        case PointReason::Direction:
            line += addTurn(at, point);
            break;
        case PointReason::Stop: {
            ++m_stops;
            std::string text = addCoursePoint(at, fit::kGeneric, "Halt " + m_lastPointNumber);
            if (point.stop)
                text += " (" + point.stop->startTime + " bis " + point.stop->endTime + " UTC, " +
                        std::to_string(point.stop->minutes) + " min)";
            line += text;
            break;
        }
        case PointReason::Distance:
            line += "kein Kurspunkt (Entfernung)";
            break;
        case PointReason::Time:
            line += "kein Kurspunkt (Zeit)";
            break;
        case PointReason::AllFixes:
            line += "Trackpunkt";
            break;
        case PointReason::Shape:
            line += "kein Kurspunkt (Form)";
            break;
        }
        line += ", " + placeText(point, at);
        out.addLine(std::move(line));
    }

    ListingEnds close() override
    {
        ListingEnds ends;
        std::string endLine;
        dateLeadingTimes();
        if (m_pointCount > 1) {
            endLine = "Kurspunkt Ziel bei Punkt " + m_lastPointNumber + ", " + metresText(m_lastPoint.distance);
            m_coursePoints.push_back({m_lastPoint, fit::kGeneric, "Ziel"});
        }
        ends.binaryFile = file();
        ends.before = summary(ends.binaryFile.size());
        if (!endLine.empty())
            ends.after.push_back(std::move(endLine));
        return ends;
    }

private:
    void addRecord(const core::GpsFix& fix, std::string_view utcTime)
    {
        Record record;
        record.time = timestamp(fix, utcTime);
        record.latitude = fit::semicircles(fix.latitude);
        record.longitude = fit::semicircles(fix.longitude);
        record.altitude = fitAltitude(fix.altitude);
        if (m_records > 0)
            m_metres += core::greatCircleDistance(m_lastLatitude, m_lastLongitude, fix.latitude, fix.longitude);
        m_lastLatitude = fix.latitude;
        m_lastLongitude = fix.longitude;
        record.distance = static_cast<std::uint32_t>(std::llround(std::min(m_metres * 100, 4.0e9)));
        if (m_records == 0)
            m_first = record;
        m_last = record;
        ++m_records;
        fit::put8(m_recordBytes, fit::RecordLocal);
        fit::put32(m_recordBytes, record.time);
        fit::putSigned32(m_recordBytes, record.latitude);
        fit::putSigned32(m_recordBytes, record.longitude);
        fit::put16(m_recordBytes, record.altitude);
        fit::put32(m_recordBytes, record.distance);
        if (utcTime.empty())
            ++m_undatedRecords;
        if (!m_dated)
            m_leadingRecords = m_records;
    }

    // The FIT time of a fix: its UTC time where the date is known; else its time of day on the
    // day of the last dated fix, or on FIT's first day (1989-12-31) before any, a day later each
    // time the clock goes back by more than half a day. A fix without a time of day takes the
    // time before it.
    std::uint32_t timestamp(const core::GpsFix& fix, std::string_view utcTime)
    {
        if (const std::int64_t seconds = fit::fitSeconds(utcTime); seconds >= 0) {
            // The first date known dates the records before it as well: they move by the whole
            // days between FIT's first day and the day their clock ran on (see datedLeadingTimes).
            if (!m_dated && m_records > 0)
                m_leadingShift = seconds - undatedSeconds(fix);
            m_dated = true;
            m_dayStart = seconds - seconds % fit::kSecondsPerDay;
            m_lastTime = seconds;
            return static_cast<std::uint32_t>(seconds);
        }
        const std::int64_t seconds = undatedSeconds(fix);
        if (seconds - m_dayStart >= fit::kSecondsPerDay)
            m_dayStart += fit::kSecondsPerDay;
        m_lastTime = seconds;
        return static_cast<std::uint32_t>(seconds);
    }

    // The time of day of the fix on the day that undated times count from, a day later when the
    // clock went back by more than half a day; the time before for a fix without a time of day.
    std::int64_t undatedSeconds(const core::GpsFix& fix) const
    {
        const int ofDay = core::clockSeconds(fix.time);
        if (ofDay < 0)
            return m_lastTime;
        std::int64_t seconds = m_dayStart + ofDay;
        if (seconds < m_lastTime - fit::kSecondsPerDay / 2)
            seconds += fit::kSecondsPerDay;
        return seconds;
    }

    // The records, course points and the last point from before the first dated fix moved onto
    // its days (a shift of whole days), once the file is put together.
    void dateLeadingTimes()
    {
        if (!m_dated || m_leadingShift == 0)
            return;
        const auto shift = static_cast<std::uint32_t>(m_leadingShift);
        for (std::size_t i = 0; i < m_leadingRecords; ++i) {
            const std::size_t at = i * kRecordBytes + 1;
            std::uint32_t time = 0;
            for (int b = 3; b >= 0; --b)
                time = (time << 8) | static_cast<std::uint8_t>(m_recordBytes[at + static_cast<std::size_t>(b)]);
            time += shift;
            for (int b = 0; b < 4; ++b)
                m_recordBytes[at + static_cast<std::size_t>(b)] = static_cast<char>((time >> (8 * b)) & 0xFF);
        }
        for (std::size_t i = 0; i < m_leadingCoursePoints; ++i)
            m_coursePoints[i].at.time += shift;
        if (m_leadingRecords > 0)
            m_first.time += shift;
        if (m_lastPointLeading)
            m_lastPoint.time += shift;
        m_undatedRecords -= m_leadingRecords;
        m_leadingShift = 0;
    }

    // Adds the course point and returns its description.
    std::string addCoursePoint(const Record& at, std::uint8_t type, const std::string& name)
    {
        m_coursePoints.push_back({at, type, cutUtf8(name, fit::kPointNameBytes)});
        if (!m_dated)
            m_leadingCoursePoints = m_coursePoints.size();
        return "Kurspunkt " + name;
    }

    std::string addTurn(const Record& at, const WrittenPoint& point)
    {
        ++m_turns;
        const int from = core::wholeDegrees(point.turnFrom);
        const int to = core::wholeDegrees(point.fix.course);
        const int turn = signedTurn(from, to);
        const bool sharp = std::abs(turn) > kSharpTurnDegrees;
        const std::uint8_t type =
            turn > 0 ? (sharp ? fit::kSharpRight : fit::kRight) : (sharp ? fit::kSharpLeft : fit::kLeft);
        const char* name = turn > 0 ? (sharp ? "scharf rechts" : "rechts") : (sharp ? "scharf links" : "links");
        return addCoursePoint(at, type, name) + " (Kurs " + std::to_string(from) + "\u00B0 nach " + std::to_string(to) +
               "\u00B0, " + (turn > 0 ? "+" : "") + std::to_string(turn) + "\u00B0)";
    }

    // Where and when the point is; a time without a date as the fix's time of day.
    static std::string placeText(const WrittenPoint& point, const Record& at)
    {
        std::string text = core::fixedText(point.fix.latitude, 7) + " " + core::fixedText(point.fix.longitude, 7) +
                           ", " + metresText(at.distance) + ", ";
        const int ofDay = core::clockSeconds(point.fix.time);
        if (!point.utcTime.empty())
            text += timeText(at.time);
        else if (ofDay >= 0)
            text += clockText(ofDay) + " UTC ohne Datum";
        else
            text += "ohne Zeit";
        return text;
    }

    static std::string clockText(std::int64_t ofDay)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ofDay / 3600),
                      static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
        return text;
    }

    static std::string timeText(std::uint32_t time)
    {
        const std::int64_t unix = fit::kFitEpochUnix + time;
        const std::int64_t days = unix / fit::kSecondsPerDay;
        const std::int64_t ofDay = unix % fit::kSecondsPerDay;
        // Civil date of the days since 1970 (the inverse of daysFromCivil).
        const std::int64_t z = days + 719468;
        const std::int64_t era = z / 146097;
        const std::int64_t dayOfEra = z - era * 146097;
        const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const std::int64_t mp = (5 * dayOfYear + 2) / 153;
        const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
        const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
        const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        char text[32];
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                      static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(ofDay / 3600),
                      static_cast<long long>(ofDay / 60 % 60), static_cast<long long>(ofDay % 60));
        return text;
    }

    std::vector<std::string> summary(std::size_t fileSize) const
    {
        std::vector<std::string> lines;
        lines.push_back("FIT-Kurs \"" + m_name + "\", Sportart Radfahren, " + std::to_string(fileSize) + " Bytes");
        if (m_records == 0) {
            lines.emplace_back("Keine Trackpunkte");
        } else {
            lines.push_back(std::to_string(m_records) + " Trackpunkte (record) von " + timeText(m_first.time) +
                            " bis " + timeText(m_last.time) + ", " + metresText(m_last.distance));
        }
        if (m_undatedRecords > 0)
            lines.push_back(std::to_string(m_undatedRecords) +
                            " Trackpunkte ohne Datum: ihre Zeit ist die Uhrzeit, ab dem 31.12.1989 gez\u00E4hlt");
        lines.push_back(std::to_string(m_coursePoints.size()) + " Kurspunkte (course_point): " +
                        std::to_string(m_turns) + " Abbiegungen, " + std::to_string(m_stops) + " Halte" +
                        (m_pointCount > 0 ? ", Start" : "") + (m_pointCount > 1 ? " und Ziel" : ""));
        lines.emplace_back("Gespeichert wird die FIT-Datei; \u00C4nderungen an dieser Liste gehen nicht in sie ein.");
        return lines;
    }

    std::string file() const
    {
        std::string data;
        data.reserve(m_recordBytes.size() + 512 + m_coursePoints.size() * 40);
        const std::uint32_t created = m_records > 0 ? m_first.time : fit::kInvalidUint32;
        fit::putDefinition(data, fit::FileIdLocal, fit::kFileId,
                           {{0, 1, fit::kEnum}, {1, 2, fit::kUint16}, {2, 2, fit::kUint16}, {4, 4, fit::kUint32}});
        fit::put8(data, fit::FileIdLocal);
        fit::put8(data, fit::kFileTypeCourse);
        fit::put16(data, fit::kManufacturerDevelopment);
        fit::put16(data, 0);
        fit::put32(data, created);

        const auto nameSize = static_cast<std::uint8_t>(m_name.size() + 1);
        fit::putDefinition(data, fit::CourseLocal, fit::kCourse, {{4, 1, fit::kEnum}, {5, nameSize, fit::kString}});
        fit::put8(data, fit::CourseLocal);
        fit::put8(data, fit::kSportCycling);
        fit::putString(data, m_name, nameSize);

        if (m_records > 0) {
            const std::uint32_t elapsed = (m_last.time - m_first.time) * 1000U;
            fit::putDefinition(data, fit::LapLocal, fit::kLap,
                               {{253, 4, fit::kUint32},
                                {2, 4, fit::kUint32},
                                {3, 4, fit::kSint32},
                                {4, 4, fit::kSint32},
                                {5, 4, fit::kSint32},
                                {6, 4, fit::kSint32},
                                {7, 4, fit::kUint32},
                                {8, 4, fit::kUint32},
                                {9, 4, fit::kUint32}});
            fit::put8(data, fit::LapLocal);
            fit::put32(data, m_last.time);
            fit::put32(data, m_first.time);
            fit::putSigned32(data, m_first.latitude);
            fit::putSigned32(data, m_first.longitude);
            fit::putSigned32(data, m_last.latitude);
            fit::putSigned32(data, m_last.longitude);
            fit::put32(data, m_last.time >= m_first.time ? elapsed : 0);
            fit::put32(data, m_last.time >= m_first.time ? elapsed : 0);
            fit::put32(data, m_last.distance);

            fit::putDefinition(data, fit::EventLocal, fit::kEvent,
                               {{253, 4, fit::kUint32}, {0, 1, fit::kEnum}, {1, 1, fit::kEnum}, {4, 1, fit::kUint8}});
            putEvent(data, m_first.time, fit::kEventTypeStart);

            fit::putDefinition(data, fit::RecordLocal, fit::kRecord,
                               {{253, 4, fit::kUint32},
                                {0, 4, fit::kSint32},
                                {1, 4, fit::kSint32},
                                {2, 2, fit::kUint16},
                                {5, 4, fit::kUint32}});
            data += m_recordBytes;
            putEvent(data, m_last.time, fit::kEventTypeStopAll);
        }

        if (!m_coursePoints.empty()) {
            fit::putDefinition(data, fit::CoursePointLocal, fit::kCoursePoint,
                               {{254, 2, fit::kUint16},
                                {1, 4, fit::kUint32},
                                {2, 4, fit::kSint32},
                                {3, 4, fit::kSint32},
                                {4, 4, fit::kUint32},
                                {5, 1, fit::kEnum},
                                {6, fit::kPointNameBytes + 1, fit::kString}});
            for (std::size_t i = 0; i < m_coursePoints.size(); ++i) {
                const CoursePoint& point = m_coursePoints[i];
                fit::put8(data, fit::CoursePointLocal);
                fit::put16(data, static_cast<std::uint16_t>(i));
                fit::put32(data, point.at.time);
                fit::putSigned32(data, point.at.latitude);
                fit::putSigned32(data, point.at.longitude);
                fit::put32(data, point.at.distance);
                fit::put8(data, point.type);
                fit::putString(data, point.name, fit::kPointNameBytes + 1);
            }
        }

        std::string bytes;
        bytes.reserve(fit::kHeaderSize + data.size() + 2);
        fit::put8(bytes, static_cast<std::uint8_t>(fit::kHeaderSize));
        fit::put8(bytes, fit::kProtocolVersion);
        fit::put16(bytes, fit::kProfileVersion);
        fit::put32(bytes, static_cast<std::uint32_t>(data.size()));
        bytes += ".FIT";
        fit::put16(bytes, fit::crc(0, bytes));
        bytes += data;
        fit::put16(bytes, fit::crc(0, bytes));
        return bytes;
    }

    static void putEvent(std::string& data, std::uint32_t time, std::uint8_t type)
    {
        fit::put8(data, fit::EventLocal);
        fit::put32(data, time);
        fit::put8(data, fit::kEventTimer);
        fit::put8(data, type);
        fit::put8(data, 0);
    }

    bool m_allFixes = false;
    std::string m_name; // UTF-8
    std::string m_recordBytes;
    std::size_t m_records = 0;
    std::size_t m_undatedRecords = 0;
    Record m_first;
    Record m_last;
    double m_metres = 0;
    long double m_lastLatitude = 0;
    long double m_lastLongitude = 0;
    std::int64_t m_dayStart = 0; // FIT seconds of the midnight that undated times count from
    std::int64_t m_lastTime = 0;
    bool m_dated = false;            // a fix with a date has come
    std::int64_t m_leadingShift = 0; // what the times before it move by
    std::size_t m_leadingRecords = 0;
    std::size_t m_leadingCoursePoints = 0;
    bool m_lastPointLeading = false;
    std::vector<CoursePoint> m_coursePoints;
    Record m_lastPoint; // where the last route point is
    std::size_t m_pointCount = 0;
    std::string m_lastPointNumber;
    int m_turns = 0;
    int m_stops = 0;
};

} // namespace

std::unique_ptr<ListingWriter> makeFitWriter(const WriterSetup& setup)
{
    return std::make_unique<FitWriter>(setup);
}

} // namespace kolvanto::route::writers
