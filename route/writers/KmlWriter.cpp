#include <array>
#include <cstdio>
#include <vector>

#include "core/Cp1252.h"
#include "core/FixedText.h"
#include "route/GpxDocument.h"
#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// The reasons every document has a style for; a shape point's style is written only in a document
// that holds one.
constexpr std::array kReasons{PointReason::Start,     PointReason::Distance, PointReason::Time,
                              PointReason::Direction, PointReason::Stop,     PointReason::AllFixes};

// The icon Google Earth tints with a style's colour: white, so the tint is the colour itself.
constexpr std::string_view kIcon = "http://maps.google.com/mapfiles/kml/shapes/placemark_circle.png";

// The route's line in the map window's colour of the track.
constexpr ReasonColour kLineColour{0x1d, 0x2f, 0x6f};

// KML writes a colour as aabbggrr.
std::string kmlColour(const ReasonColour& colour)
{
    char text[9];
    std::snprintf(text, sizeof text, "ff%02x%02x%02x", colour.blue & 0xff, colour.green & 0xff, colour.red & 0xff);
    return text;
}

// Windows-1252 text as escaped UTF-8; control characters, which XML does not allow, are dropped.
std::string escaped(std::string_view cp1252)
{
    std::string kept;
    kept.reserve(cp1252.size());
    for (const char c : cp1252)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
            kept += c;
    return xmlEscaped(core::cp1252ToUtf8(kept));
}

// hhmmss (with or without a fraction) as hh:mm:ss; any other text as it is.
std::string clockText(std::string_view time)
{
    if (time.size() < 6)
        return std::string(time);
    for (std::size_t i = 0; i < 6; ++i)
        if (time[i] < '0' || time[i] > '9')
            return std::string(time);
    return std::string(time.substr(0, 2)) + ':' + std::string(time.substr(2, 2)) + ':' + std::string(time.substr(4, 2));
}

bool isWholeNumber(std::string_view text)
{
    if (text.starts_with('-'))
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// lon,lat[,alt]: seven decimals, the altitude in whole metres where the fix has one.
std::string coordinates(const core::GpsFix& fix)
{
    std::string text = core::fixedText(fix.longitude, 7);
    text += ',';
    text += core::fixedText(fix.latitude, 7);
    if (isWholeNumber(fix.altitude)) {
        text += ',';
        text += fix.altitude;
    }
    return text;
}

std::string style(PointReason reason)
{
    return "    <Style id=\"" + std::string(reasonKey(reason)) + "\"><IconStyle><color>" +
           kmlColour(reasonColour(reason)) + "</color><Icon><href>" + std::string(kIcon) +
           "</href></Icon></IconStyle></Style>";
}

// KML 2.2 for Google Earth and the web maps that read it: one Placemark line per point, styled by
// what picked it in the map window's colours, and a LineString of the route (the track in the
// all-fixes mode), one for each part of a route in parts. The LineStrings and the styles form the
// head, made at the end.
class KmlWriter : public ListingWriter {
public:
    explicit KmlWriter(const WriterSetup& setup)
        : m_showInfo(setup.options.showInfo), m_track(setup.allFixes), m_name(xmlEscaped(fileNameText(setup.logName))),
          m_partCount(setup.partCount)
    {
        if (m_name.empty())
            m_name = "Kolvanto";
        m_lines.push_back({setup.part, {}, 0});
    }

    bool usesDates() const override { return true; }

    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        const std::string position = coordinates(point.fix);
        PartLine& line = m_lines.back();
        line.coordinates += position;
        line.coordinates += '\n';
        ++line.pointCount;
        m_hasShape = m_hasShape || point.reason == PointReason::Shape;

        std::string description;
        if (m_showInfo && !point.info.empty())
            description = escaped(point.info);
        const std::string time =
            point.utcTime.empty() ? clockText(point.fix.time) + " UTC" : std::string(point.utcTime);
        if (!point.fix.time.empty() || !point.utcTime.empty())
            description += (description.empty() ? "" : ", ") + time;
        if (point.stop) {
            description += (description.empty() ? "" : ", ") + std::string("Halt von ") +
                           clockText(point.stop->startTime) + " bis " + clockText(point.stop->endTime) + " UTC, " +
                           std::to_string(point.stop->minutes) + (point.stop->minutes == 1 ? " Minute" : " Minuten");
        }

        std::string placemark = "    <Placemark><name>";
        placemark += point.stop ? "Halt " + escaped(point.number) : escaped(point.number);
        placemark += "</name>";
        if (!description.empty())
            placemark += "<description>" + description + "</description>";
        if (!point.utcTime.empty())
            placemark += "<TimeStamp><when>" + std::string(point.utcTime) + "</when></TimeStamp>";
        placemark += "<styleUrl>#";
        placemark += reasonKey(point.reason);
        placemark += "</styleUrl><Point><coordinates>";
        placemark += position;
        placemark += "</coordinates></Point></Placemark>";
        out.addLine(std::move(placemark));
    }

    // The parts' lines are all in the head; the point Placemarks go on as they are.
    bool holdsParts() const override { return true; }

    void beginPart(int part, ListingLines& /*out*/) override { m_lines.push_back({part, {}, 0}); }

    ListingEnds close() override
    {
        ListingEnds ends;
        std::vector<std::string>& head = ends.before;
        head.emplace_back(R"(<?xml version="1.0" encoding="UTF-8"?>)");
        head.emplace_back(R"(<kml xmlns="http://www.opengis.net/kml/2.2">)");
        head.emplace_back("  <Document>");
        head.push_back("    <name>" + m_name + "</name>");
        for (const PointReason reason : kReasons)
            head.push_back(style(reason));
        if (m_hasShape)
            head.push_back(style(PointReason::Shape));
        head.push_back("    <Style id=\"line\"><LineStyle><color>" + kmlColour(kLineColour) +
                       "</color><width>3</width></LineStyle></Style>");
        for (const PartLine& line : m_lines) {
            // A line needs two points.
            if (line.pointCount < 2)
                continue;
            std::string name = m_track ? "Track" : "Route";
            if (m_partCount > 1)
                name += " Teil " + std::to_string(line.part);
            head.emplace_back("    <Placemark>");
            head.push_back("      <name>" + name + "</name>");
            head.emplace_back("      <styleUrl>#line</styleUrl>");
            head.emplace_back("      <LineString>");
            head.emplace_back("        <tessellate>1</tessellate>");
            head.emplace_back("        <coordinates>");
            head.reserve(head.size() + line.pointCount + 8);
            const std::string& text = line.coordinates;
            std::size_t start = 0;
            for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
                head.push_back("          " + text.substr(start, end - start));
                start = end + 1;
            }
            head.emplace_back("        </coordinates>");
            head.emplace_back("      </LineString>");
            head.emplace_back("    </Placemark>");
        }
        ends.after = {"  </Document>", "</kml>"};
        return ends;
    }

private:
    // The line of one part: its points' coordinates, each ended by '\n'.
    struct PartLine {
        int part = 1;
        std::string coordinates;
        std::size_t pointCount = 0;
    };

    bool m_showInfo = false;
    bool m_track = false;
    std::string m_name; // escaped UTF-8
    int m_partCount = 1;
    std::vector<PartLine> m_lines; // one for each part, the last the one being written
    bool m_hasShape = false;       // a shape point was written
};

} // namespace

std::unique_ptr<ListingWriter> makeKmlWriter(const WriterSetup& setup)
{
    return std::make_unique<KmlWriter>(setup);
}

} // namespace kolvanto::route::writers
