#include "route/GpxDocument.h"

#include <algorithm>
#include <chrono>

#include "core/Arithmetic.h"
#include "core/Cp1252.h"
#include "core/FixedText.h"
#include "core/Version.h"

namespace kolvanto::route {

namespace {

// A library search for a set of characters searches the set once for every character: these
// texts are short, a plain loop does.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// xsd:decimal without a sign: digits with at most one '.', at least one digit.
bool isUnsignedDecimal(std::string_view text)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return allDigits(text);
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = text.substr(dot + 1);
    if (whole.empty() && fraction.empty())
        return false;
    return (whole.empty() || allDigits(whole)) && (fraction.empty() || allDigits(fraction));
}

bool isWholeNumber(std::string_view text)
{
    return allDigits(text.starts_with('-') ? text.substr(1) : text);
}

// Seconds of the day of hhmmss or hhmmss.f..., or -1 when the text is no time of day.
long double secondsOfDay(std::string_view time)
{
    const int wholeSeconds = core::clockSeconds(time);
    if (wholeSeconds < 0)
        return -1;
    const std::string_view fraction = time.substr(6);
    if (!fraction.empty() && (fraction[0] != '.' || !(fraction.size() == 1 || allDigits(fraction.substr(1)))))
        return -1;
    long double value = wholeSeconds;
    long double scale = 0.1L;
    for (std::size_t i = 1; i < fraction.size(); ++i, scale /= 10)
        value += (fraction[i] - '0') * scale;
    return value;
}

void appendTwoDigits(std::string& text, unsigned value)
{
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

std::string degrees(long double value)
{
    return core::fixedText(value, 7);
}

// GPX takes longitudes from -180 up to but not including 180: the meridian of 180 degrees is
// written as -180, and so is a longitude whose seven places round to 180.
long double gpxLongitude(long double value)
{
    if (value > 179.9999999L && degrees(value) == "180.0000000")
        return -180;
    return value;
}

// Appends <name>content</name>, grown once: a point line takes up to six of these.
void appendElement(std::string& text, std::string_view name, std::string_view content)
{
    const std::size_t start = text.size();
    text.resize(start + 2 * name.size() + content.size() + 5);
    char* at = text.data() + start;
    *at++ = '<';
    at = std::copy(name.begin(), name.end(), at);
    *at++ = '>';
    at = std::copy(content.begin(), content.end(), at);
    *at++ = '<';
    *at++ = '/';
    at = std::copy(name.begin(), name.end(), at);
    *at = '>';
}

std::string element(std::string_view name, std::string_view content)
{
    std::string text;
    appendElement(text, name, content);
    return text;
}

// Printable ASCII that XML takes as it is: the same bytes in Windows-1252 and UTF-8.
bool isPlainXmlText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c <= 0x7E && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    });
}

// Windows-1252 text as escaped UTF-8; control characters, which XML does not allow, are dropped.
std::string escapedCp1252(std::string_view text)
{
    if (isPlainXmlText(text)) // every point's info, mostly
        return std::string(text);
    std::string kept;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
            kept += c;
    return xmlEscaped(core::cp1252ToUtf8(kept));
}

// hhmmss as hh:mm:ss; any other text as it is.
std::string clockText(std::string_view time)
{
    if (time.size() != 6 || !allDigits(time))
        return std::string(time);
    std::string text(time.substr(0, 2));
    text += ':';
    text += time.substr(2, 2);
    text += ':';
    text += time.substr(4, 2);
    return text;
}

std::string stopDescription(const PointStop& stop)
{
    return "Halt von " + clockText(stop.startTime) + " bis " + clockText(stop.endTime) + " UTC, " +
           std::to_string(stop.minutes) + (stop.minutes == 1 ? " Minute" : " Minuten");
}

// Appends the children of a point element, in the order the schema gives them.
void appendPointContent(std::string& text, const GpxPoint& point, std::string_view name, std::string_view description)
{
    if (isWholeNumber(point.altitude))
        appendElement(text, "ele", point.altitude);
    if (!point.time.empty())
        appendElement(text, "time", point.time);
    appendElement(text, "name", name);
    if (!description.empty())
        appendElement(text, "desc", description);
    if (allDigits(point.satellites))
        appendElement(text, "sat", point.satellites);
    if (isUnsignedDecimal(point.hdop))
        appendElement(text, "hdop", point.hdop);
}

// The element line of a point, made in one string grown once: the all-fixes mode makes a line
// for every fix.
std::string pointElement(std::string_view indent, std::string_view tag, const GpxPoint& point, long double longitude,
                         std::string_view name, std::string_view description)
{
    std::string line;
    line.reserve(192 + description.size());
    line += indent;
    line += '<';
    line += tag;
    line += " lat=\"";
    line += degrees(point.latitude);
    line += "\" lon=\"";
    line += degrees(longitude);
    line += "\">";
    appendPointContent(line, point, name, description);
    line += "</";
    line += tag;
    line += '>';
    return line;
}

} // namespace

std::string gpxTime(const core::RmcStamp& stamp, std::string_view ggaTime)
{
    const long double seconds = secondsOfDay(ggaTime);
    if (seconds < 0)
        return {};
    std::chrono::sys_days day{std::chrono::year(stamp.year) / std::chrono::month(stamp.month) /
                              std::chrono::day(stamp.day)};
    if (seconds < secondsOfDay(stamp.time))
        day += std::chrono::days(1);
    const std::chrono::year_month_day date(day);
    std::string text = std::to_string(static_cast<int>(date.year()));
    text += '-';
    appendTwoDigits(text, static_cast<unsigned>(date.month()));
    text += '-';
    appendTwoDigits(text, static_cast<unsigned>(date.day()));
    text += 'T';
    text += clockText(ggaTime.substr(0, 6));
    // A lone '.' has no digits to keep.
    if (ggaTime.size() > 7)
        text += ggaTime.substr(6);
    text += 'Z';
    return text;
}

std::string xmlEscaped(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&apos;";
            break;
        default:
            text += c;
        }
    }
    return text;
}

std::string fileNameText(std::string_view bytes)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    const auto byteAt = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned lead = byteAt(i);
        if (lead < 0x80) {
            if (lead >= 0x20 && lead != 0x7F)
                text += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the range of its second byte (Unicode's table of
        // well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF).
        std::size_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // How many bytes form a well-formed start: one U+FFFD stands for a cut or broken one.
        std::size_t good = length == 0 ? 0 : 1;
        unsigned codePoint = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        while (good > 0 && good < length && i + good < bytes.size()) {
            const unsigned next = byteAt(i + good);
            const bool inRange = good == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
            if (!inRange)
                break;
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++good;
        }
        if (good == 0 || good < length) {
            text += kReplacement;
            i += good == 0 ? 1 : good;
            continue;
        }
        if (codePoint == 0xFFFE || codePoint == 0xFFFF)
            text += kReplacement;
        else if (codePoint > 0x9F) // C1 controls left out
            text.append(bytes.substr(i, length));
        i += length;
    }
    return text;
}

GpxDocument::GpxDocument(std::string_view name, bool track, int partCount, int part)
    : m_name(xmlEscaped(fileNameText(name))), m_track(track), m_partCount(partCount), m_firstPart(part)
{
    if (m_name.empty())
        m_name = "Kolvanto";
}

std::string GpxDocument::partName(int part) const
{
    if (m_partCount <= 1)
        return m_name;
    return m_name + " Teil " + std::to_string(part);
}

std::vector<std::string> GpxDocument::beginPart(int part)
{
    m_atJoint = true;
    if (m_track)
        return {"    </trkseg>", "  </trk>", "  <trk>", "    " + element("name", partName(part)), "    <trkseg>"};
    return {"  </rte>", "  <rte>", "    " + element("name", partName(part))};
}

std::string GpxDocument::add(const GpxPoint& point)
{
    const long double longitude = gpxLongitude(point.longitude);
    // As a min and max over all points would take them: the first smallest, the last largest.
    if (m_pointCount == 0) {
        m_minLatitude = m_maxLatitude = point.latitude;
        m_minLongitude = m_maxLongitude = longitude;
    } else {
        if (point.latitude < m_minLatitude)
            m_minLatitude = point.latitude;
        if (!(point.latitude < m_maxLatitude))
            m_maxLatitude = point.latitude;
        if (longitude < m_minLongitude)
            m_minLongitude = longitude;
        if (!(longitude < m_maxLongitude))
            m_maxLongitude = longitude;
    }
    ++m_pointCount;
    const bool joint = m_atJoint;
    m_atJoint = false;
    if (point.stop && !m_track && !joint)
        m_waypoints.push_back(pointElement("  ", "wpt", point, longitude, "Halt " + xmlEscaped(point.number),
                                           stopDescription(*point.stop)));
    return pointElement(m_track ? "      " : "    ", m_track ? "trkpt" : "rtept", point, longitude, point.number,
                        escapedCp1252(point.info));
}

std::vector<std::string> GpxDocument::linesBefore() const
{
    std::vector<std::string> lines;
    lines.reserve(m_waypoints.size() + 12);
    lines.emplace_back(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    lines.push_back(std::string(R"(<gpx version="1.1" creator="Kolvanto )") + core::kShortVersion +
                    R"(" xmlns="http://www.topografix.com/GPX/1/1">)");
    lines.emplace_back("  <metadata>");
    lines.push_back("    " + element("name", m_name));
    if (m_pointCount > 0) {
        lines.push_back("    <bounds minlat=\"" + degrees(m_minLatitude) + "\" minlon=\"" + degrees(m_minLongitude) +
                        "\" maxlat=\"" + degrees(m_maxLatitude) + "\" maxlon=\"" + degrees(m_maxLongitude) + "\"/>");
    }
    lines.emplace_back("  </metadata>");
    if (m_track) {
        lines.emplace_back("  <trk>");
        lines.push_back("    " + element("name", partName(m_firstPart)));
        lines.emplace_back("    <trkseg>");
    } else {
        lines.insert(lines.end(), m_waypoints.begin(), m_waypoints.end());
        lines.emplace_back("  <rte>");
        lines.push_back("    " + element("name", partName(m_firstPart)));
    }
    return lines;
}

std::vector<std::string> GpxDocument::linesAfter() const
{
    if (m_track)
        return {"    </trkseg>", "  </trk>", "</gpx>"};
    return {"  </rte>", "</gpx>"};
}

} // namespace kolvanto::route
