#include <algorithm>
#include <optional>
#include <vector>

#include "core/Cp1252.h"
#include "core/FixedText.h"
#include "route/GpxDocument.h"
#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// UTF-8 text as the content of a JSON string: quote, backslash and control characters escaped.
std::string jsonEscaped(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            text += "\\u00";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += c;
        }
    }
    return text;
}

std::string jsonString(std::string_view utf8)
{
    return '"' + jsonEscaped(utf8) + '"';
}

// A decimal text of the log ("054.70", ".9", "-12") as a JSON number ("54.70", "0.9", "-12"):
// the digits kept, leading zeros and a bare point left out. Nothing for any other text.
std::optional<std::string> jsonNumber(std::string_view text)
{
    std::string number;
    if (text.starts_with('-')) {
        number += '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    for (const std::string_view part : {whole, fraction})
        for (const char c : part)
            if (c < '0' || c > '9')
                return std::nullopt;
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    number += whole.empty() ? "0" : std::string(whole);
    if (!fraction.empty()) {
        number += '.';
        number += fraction;
    }
    return number;
}

std::string position(long double longitude, long double latitude)
{
    return '[' + core::fixedText(longitude, 7) + ',' + core::fixedText(latitude, 7) + ']';
}

// GeoJSON after RFC 7946 for web maps and GIS: a FeatureCollection with one Point feature line
// per point, then a LineString feature of the route (the track in the all-fixes mode), one for
// each part of a route in parts; there each point and each line has its part's number as its
// property "part". Positions are
// [longitude, latitude]; the bounding box of every point and the lines are made at the end.
class GeoJsonWriter : public ListingWriter {
public:
    explicit GeoJsonWriter(const WriterSetup& setup)
        : m_options(setup.options), m_track(setup.allFixes), m_name(fileNameText(setup.logName)),
          m_partCount(setup.partCount)
    {
        if (m_name.empty())
            m_name = "Kolvanto";
        m_lines.push_back({setup.part, {}, 0});
    }

    bool usesDates() const override { return true; }

    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        const core::GpsFix& fix = point.fix;
        if (m_pointCount == 0) {
            m_west = m_east = fix.longitude;
            m_south = m_north = fix.latitude;
        } else {
            m_west = std::min(m_west, fix.longitude);
            m_east = std::max(m_east, fix.longitude);
            m_south = std::min(m_south, fix.latitude);
            m_north = std::max(m_north, fix.latitude);
        }
        ++m_pointCount;
        const std::string at = position(fix.longitude, fix.latitude);
        PartLine& partLine = m_lines.back();
        partLine.positions += at;
        partLine.positions += '\n';
        ++partLine.pointCount;

        std::string line = R"({"type":"Feature","geometry":{"type":"Point","coordinates":)";
        line += at;
        line += R"(},"properties":{"number":)";
        const std::optional<std::string> number = jsonNumber(point.number);
        line += number && !point.number.starts_with('-') ? *number : jsonString(core::cp1252ToUtf8(point.number));
        // In a route in parts the numbers start again in each part: the part tells them apart.
        if (m_partCount > 1)
            line += R"(,"part":)" + std::to_string(partLine.part);
        line += R"(,"name":)";
        line += jsonString(core::cp1252ToUtf8((point.stop ? "Halt " : "") + std::string(point.number)));
        line += R"(,"reason":")";
        line += reasonKey(point.reason);
        line += '"';
        if (!point.utcTime.empty())
            line += R"(,"time":)" + jsonString(point.utcTime);
        std::string speed = fix.speedKmh;
        if (const std::size_t decimal = speed.find(m_options.decimalChar); decimal != std::string::npos)
            speed[decimal] = '.';
        addNumber(line, "speed_kmh", speed);
        addNumber(line, "course", fix.course);
        addNumber(line, "altitude", fix.altitude);
        addNumber(line, "satellites", fix.satellites);
        addNumber(line, "hdop", fix.hdop);
        if (m_options.showInfo && !point.info.empty())
            line += R"(,"info":)" + jsonString(core::cp1252ToUtf8(point.info));
        line += "}},";
        out.addLine(std::move(line));
    }

    // The parts' lines close the list of features; the Point features go on as they are.
    bool holdsParts() const override { return true; }

    void beginPart(int part, ListingLines& /*out*/) override { m_lines.push_back({part, {}, 0}); }

    ListingEnds close() override
    {
        ListingEnds ends;
        std::string head = R"({"type":"FeatureCollection","name":)" + jsonString(m_name);
        if (m_pointCount > 0) {
            head += R"(,"bbox":[)" + core::fixedText(m_west, 7) + ',' + core::fixedText(m_south, 7) + ',' +
                    core::fixedText(m_east, 7) + ',' + core::fixedText(m_north, 7) + ']';
        }
        head += R"(,"features":[)";
        ends.before.push_back(std::move(head));

        // The lines close the list of features, so every point line ends with a comma. A line needs
        // two positions; with fewer the feature has none (a null geometry).
        ends.after.reserve(m_pointCount + 3 * m_lines.size() + 1);
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const PartLine& line = m_lines[i];
            std::string properties =
                R"("properties":{"name":)" + jsonString(m_name) + R"(,"kind":")" + (m_track ? "track" : "route") + '"';
            if (m_partCount > 1)
                properties += R"(,"part":)" + std::to_string(line.part);
            properties += "}}";
            if (i + 1 < m_lines.size())
                properties += ',';
            if (line.pointCount < 2) {
                ends.after.push_back(R"({"type":"Feature","geometry":null,)" + properties);
                continue;
            }
            ends.after.emplace_back(R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[)");
            const std::string& text = line.positions;
            std::size_t start = 0;
            for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
                std::string position = text.substr(start, end - start);
                start = end + 1;
                if (start < text.size())
                    position += ',';
                ends.after.push_back(std::move(position));
            }
            ends.after.push_back("]}," + properties);
        }
        ends.after.emplace_back("]}");
        return ends;
    }

private:
    // ,"key":number where the text is a number.
    static void addNumber(std::string& line, std::string_view key, std::string_view text)
    {
        if (const std::optional<std::string> number = jsonNumber(text)) {
            line += ",\"";
            line += key;
            line += "\":";
            line += *number;
        }
    }

    const core::RunOptions& m_options;
    bool m_track = false;
    // The line of one part: its points' positions, each ended by '\n'.
    struct PartLine {
        int part = 1;
        std::string positions;
        std::size_t pointCount = 0;
    };

    std::string m_name; // UTF-8
    int m_partCount = 1;
    std::vector<PartLine> m_lines; // one for each part, the last the one being written
    std::size_t m_pointCount = 0;  // of every part
    long double m_west = 0;
    long double m_east = 0;
    long double m_south = 0;
    long double m_north = 0;
};

} // namespace

std::unique_ptr<ListingWriter> makeGeoJsonWriter(const WriterSetup& setup)
{
    return std::make_unique<GeoJsonWriter>(setup);
}

} // namespace kolvanto::route::writers
