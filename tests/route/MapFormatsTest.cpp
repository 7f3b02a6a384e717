#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include <cstdio>

#include "RouteTestSupport.h"
#include "core/LocaleChars.h"
#include "route/LogLines.h"
#include "route/OutputFormats.h"
#include "route/writers/Writers.h"
#include "support/GpxCheck.h"

namespace kolvanto::test {
namespace {

namespace fs = std::filesystem;

std::string rmc(std::string_view time, std::string_view lat, std::string_view date)
{
    return sentence("GPRMC," + std::string(time) + ",A," + std::string(lat) + ",N,01131.0000,E,027.0,090.0," +
                    std::string(date) + ",,");
}

// A short drive with a date: the start, a point by distance, a turn, a stop and a point by
// distance again.
std::string tour()
{
    return logText({
        rmc("120000", "4807.0000", "010524"),
        gga("120000", "4807.0000"),
        vtg("000.0", "050.0"),
        gga("120100", "4807.6000"),
        vtg("000.0", "050.0"),
        gga("120200", "4807.8000"),
        vtg("090.0", "050.0"),
        gga("120300", "4807.9000"),
        vtg("090.0", "000.5"),
        gga("120700", "4807.9010"),
        vtg("090.0", "030.0"),
        gga("120800", "4808.5000"),
        vtg("090.0", "030.0"),
    });
}

core::RuleSettings tourRules()
{
    core::RuleSettings rules;
    rules.distanceMetres = 500;
    rules.stopMinutes = 2;
    rules.minimumDistance = 0;
    return rules;
}

// Every text of the document between an opening and the closing after it, in order.
std::vector<std::string> between(const std::string& text, std::string_view opening, std::string_view closing)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
        at += opening.size();
        const std::size_t end = text.find(closing, at);
        if (end == std::string::npos)
            break;
        found.push_back(text.substr(at, end - at));
    }
    return found;
}

// What the shell command writes to its standard output.
std::string commandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, read);
        ::pclose(pipe);
    }
    return text;
}

// Collects the lines a writer gives.
class Lines : public route::ListingLines {
public:
    void addLine(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

} // namespace

// Each document of the short drive as it stands in tests/route/fixtures, byte for byte: the route
// with its turn and stop, and the track of the all-fixes mode.
TEST(MapFormats, DocumentsOfAShortDrive)
{
    core::RuleSettings track = tourRules();
    track.allFixes = true;
    for (const char* format : {"kml", "geojson", "itn"}) {
        for (const bool allFixes : {false, true}) {
            const std::string file = std::string(allFixes ? "tour-track." : "tour.") + format;
            SCOPED_TRACE(file);
            const FormatRun run = runFormat(format, tour(), allFixes ? track : tourRules());
            EXPECT_EQ(run.text, fixture(file));
        }
    }
}

// Every point's line for the map is its own point line, and the caption's count of a listing is
// its number of points.
TEST(MapFormats, EachPointIsOneListingLine)
{
    core::RuleSettings track = tourRules();
    track.allFixes = true;
    for (const char* format : {"kml", "geojson", "itn"}) {
        for (const core::RuleSettings& rules : {tourRules(), track}) {
            SCOPED_TRACE(format);
            const FormatRun run = runFormat(format, tour(), rules);
            const route::FormatRow& row = *route::formatNamed(format);
            std::vector<std::string_view> lines(run.result.listing.begin(), run.result.listing.end());
            EXPECT_EQ(route::pointCount(row, lines), run.result.points.size());
            for (std::size_t i = 0; i < run.result.points.size(); ++i) {
                const std::string& line =
                    run.result.listing.at(static_cast<std::size_t>(run.result.points[i].listingLine));
                const std::vector<std::string_view> one{line};
                EXPECT_EQ(route::pointCount(row, one), 1u) << line;
                const std::string number = std::to_string(i + 1);
                const bool named = line.find(">" + number + "<") != std::string::npos ||
                                   line.find("Halt " + number) != std::string::npos ||
                                   line.find("\"number\":" + number + ",") != std::string::npos ||
                                   line.find("|" + number + "|") != std::string::npos;
                EXPECT_TRUE(named) << number << ": " << line;
            }
        }
    }
}

// A log without a fix, and one with only its start: documents that programs still read, without
// a line of fewer than two points.
TEST(MapFormats, NoPointAndOnePoint)
{
    core::RuleSettings rules = tourRules();
    const std::string none = logText({gga("120000", "4807.0000", "0"), vtg("0", "50")});
    const std::string start = logText({gga("120000", "4807.0000"), vtg("0", "50")});

    const FormatRun emptyKml = runFormat("kml", none, rules);
    EXPECT_EQ(emptyKml.text.find("<Placemark>"), std::string::npos) << emptyKml.text;
    EXPECT_NE(emptyKml.text.find("</kml>"), std::string::npos);
    const FormatRun oneKml = runFormat("kml", start, rules);
    EXPECT_EQ(oneKml.text.find("<LineString>"), std::string::npos) << oneKml.text;
    EXPECT_NE(oneKml.text.find("<Point>"), std::string::npos);

    EXPECT_EQ(runFormat("geojson", none, rules).text,
              "{\"type\":\"FeatureCollection\",\"name\":\"tour.nmea\",\"features\":[\n"
              "{\"type\":\"Feature\",\"geometry\":null,\"properties\":{\"name\":\"tour.nmea\",\"kind\":\"route\"}}\n"
              "]}\n");
    const FormatRun oneJson = runFormat("geojson", start, rules);
    EXPECT_NE(oneJson.text.find("\"bbox\":[11.5166667,48.1166667,11.5166667,48.1166667]"), std::string::npos);
    EXPECT_NE(oneJson.text.find("\"geometry\":null"), std::string::npos) << oneJson.text;

    EXPECT_EQ(runFormat("itn", none, rules).text, "");
    EXPECT_EQ(runFormat("itn", start, rules).text, "1151667|4811667|1|4|\n");
}

// Names and texts of the log reach KML as escaped UTF-8, without the control characters XML does
// not allow; the document stays well-formed.
TEST(MapFormats, KmlEscapesNamesAndTexts)
{
    core::RunOptions options;
    options.showInfo = true;
    const std::unique_ptr<route::ListingWriter> writer = route::writers::makeKmlWriter({options, false,
                                                                                        "Fahrt <1> & \"R\xC3\xBC"
                                                                                        "ckweg\".nmea\x01"});
    core::GpsFix fix;
    fix.time = "120000";
    fix.altitude = "5a";
    fix.latitude = -33.5L;
    fix.longitude = -70.25L;
    Lines out;
    writer->writePoint({fix, "1<2", "H\xF6he & <Ziel>\x01 \"x\" 'y'", 0, route::PointReason::Start, nullptr, {}, {}},
                       out);
    const route::ListingEnds ends = writer->close();
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0],
              "    <Placemark><name>1&lt;2</name><description>H\xC3\xB6he &amp; &lt;Ziel&gt; &quot;x&quot; "
              "&apos;y&apos;, 12:00:00 UTC</description><styleUrl>#start</styleUrl><Point><coordinates>"
              "-70.2500000,-33.5000000</coordinates></Point></Placemark>");
    std::string document;
    for (const std::vector<std::string>* part :
         {&ends.before, static_cast<const std::vector<std::string>*>(&out.lines), &ends.after})
        for (const std::string& line : *part)
            document += line + "\n";
    EXPECT_NE(document.find("<name>Fahrt &lt;1&gt; &amp; &quot;R\xC3\xBC"
                            "ckweg&quot;.nmea</name>"),
              std::string::npos)
        << document;

    const fs::path path = fs::temp_directory_path() / ("kolvanto-kml-" + std::to_string(::getpid()) + ".kml");
    std::ofstream(path, std::ios::binary) << document;
    const int status = std::system(("xmllint --noout " + path.string() + " 2>/dev/null").c_str());
    fs::remove(path);
    if (status == 127 << 8)
        GTEST_SKIP() << "xmllint not installed on this machine: the document was not parsed";
    EXPECT_EQ(status, 0) << document;
}

// The styles of KML's points are the map window's colours (aabbggrr), one per reason.
TEST(MapFormats, KmlStylesAreTheMapsColours)
{
    const FormatRun run = runFormat("kml", tour(), tourRules());
    for (const route::PointReason reason :
         {route::PointReason::Start, route::PointReason::Distance, route::PointReason::Time,
          route::PointReason::Direction, route::PointReason::Stop, route::PointReason::AllFixes}) {
        const route::ReasonColour colour = route::reasonColour(reason);
        char abgr[9];
        std::snprintf(abgr, sizeof abgr, "ff%02x%02x%02x", colour.blue, colour.green, colour.red);
        const std::string style =
            "<Style id=\"" + std::string(route::reasonKey(reason)) + "\"><IconStyle><color>" + abgr + "</color>";
        EXPECT_NE(run.text.find(style), std::string::npos) << style;
    }
    EXPECT_EQ(route::reasonKey(route::PointReason::Direction), "turn");
    EXPECT_EQ(route::reasonKey(route::PointReason::AllFixes), "fix");
}

// GeoJSON's properties: numbers as JSON numbers (no leading zeros), texts as UTF-8 JSON strings,
// and only those the fix has.
TEST(MapFormats, GeoJsonProperties)
{
    core::RunOptions options;
    options.showInfo = true;
    options.decimalChar = ',';
    const std::unique_ptr<route::ListingWriter> writer = route::writers::makeGeoJsonWriter({options, false, {}});
    core::GpsFix fix;
    fix.time = "120000";
    fix.latitude = 48.5L;
    fix.longitude = -0.0000000001L;
    fix.speedKmh = "007,50";
    fix.course = "054.70";
    fix.altitude = "-3";
    fix.satellites = "08";
    fix.hdop = ".9";
    Lines out;
    const route::PointStop stop{"115500", "120000", 5};
    writer->writePoint({fix, "12", "a\"b\\c\x01\xE4", 0, route::PointReason::Stop, &stop, {}, "2024-05-01T12:00:00Z"},
                       out);
    fix.speedKmh.clear();
    fix.altitude.clear();
    fix.satellites = "x";
    fix.hdop = "";
    writer->writePoint({fix, "13", "-", 0, route::PointReason::Time, nullptr, {}, {}}, out);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0], "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[-0.0000000,"
                            "48.5000000]},\"properties\":{\"number\":12,\"name\":\"Halt 12\",\"reason\":\"stop\","
                            "\"time\":\"2024-05-01T12:00:00Z\",\"speed_kmh\":7.50,\"course\":54.70,\"altitude\":-3,"
                            "\"satellites\":8,\"hdop\":0.9,\"info\":\"a\\\"b\\\\c\\u0001\xC3\xA4\"}},");
    EXPECT_EQ(out.lines[1], "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[-0.0000000,"
                            "48.5000000]},\"properties\":{\"number\":13,\"name\":\"13\",\"reason\":\"time\","
                            "\"course\":54.70,\"info\":\"-\"}},");
    const route::ListingEnds ends = writer->close();
    ASSERT_FALSE(ends.before.empty());
    EXPECT_EQ(ends.before[0], "{\"type\":\"FeatureCollection\",\"name\":\"Kolvanto\",\"bbox\":[-0.0000000,48.5000000,"
                              "-0.0000000,48.5000000],\"features\":[");
}

// The itinerary: the departure of type 4, every later point a waypoint of type 0 until the end of
// the run gives the last one anew as the destination, of type 2 (3 is a stopover the device skips);
// positions in hundred-thousandths of degrees rounded to the nearest, and no '|' inside a name.
TEST(MapFormats, ItnTypesPositionsAndNames)
{
    core::RunOptions options;
    const std::unique_ptr<route::ListingWriter> writer = route::writers::makeItnWriter({options, false, {}});
    core::GpsFix fix;
    Lines out;
    const struct {
        long double latitude;
        long double longitude;
        const char* number;
        bool stop;
        const char* line;
    } points[] = {
        {48.123455L, 11.000004L, "1", false, "1100000|4812346|1|4|"},
        {-33.000006L, -70.5L, "2", true, "-7050000|-3300001|Halt 2|0|"},
        {0.0L, 179.999996L, "3|4\x01", false, "18000000|0|3/4|0|"},
    };
    const route::PointStop stop{"120000", "121000", 10};
    for (const auto& point : points) {
        fix.latitude = point.latitude;
        fix.longitude = point.longitude;
        writer->writePoint(
            {fix, point.number, "-", 0, route::PointReason::Distance, point.stop ? &stop : nullptr, {}, {}}, out);
    }
    ASSERT_EQ(out.lines.size(), 3u);
    for (std::size_t i = 0; i < out.lines.size(); ++i)
        EXPECT_EQ(out.lines[i], points[i].line);
    const route::ListingEnds ends = writer->close();
    EXPECT_TRUE(ends.before.empty() && ends.after.empty());
    EXPECT_EQ(ends.lastLine, std::optional<std::string>("18000000|0|3/4|2|"));
    EXPECT_EQ(route::formatNamed("itn")->devicePointLimit, 255);
}

// A route in two parts is one document, byte for byte: a line for each part, named "Route Teil N"
// in KML and with its number as "part" in GeoJSON; every point as in one part, the joint twice;
// the bounding box over both parts.
TEST(MapFormats, RouteInTwoPartsIsOneDocument)
{
    EXPECT_EQ(twoPartDocument(route::writers::makeKmlWriter), fixture("parts.kml"));
    EXPECT_EQ(twoPartDocument(route::writers::makeGeoJsonWriter), fixture("parts.geojson"));

    const std::string track = twoPartDocument(route::writers::makeKmlWriter, true);
    EXPECT_EQ(between(track, "<name>Track", "</name>"), (std::vector<std::string>{" Teil 1", " Teil 2"}));
    EXPECT_EQ(track.find("id=\"shape\""), std::string::npos);
    const std::string trackJson = twoPartDocument(route::writers::makeGeoJsonWriter, true);
    EXPECT_EQ(between(trackJson, R"("kind":"track","part":)", "}"), (std::vector<std::string>{"1", "2"}));
}

// The documents of two parts as programs read them: KML well-formed, GeoJSON parsed back with its
// two lines, their parts and the box over all points.
TEST(MapFormats, RouteInTwoPartsReadsBack)
{
    if (!hasProgram("xmllint") || !hasProgram("python3"))
        GTEST_SKIP() << "xmllint or python3 not installed on this machine: the documents were not parsed";
    const fs::path kml = fs::temp_directory_path() / ("kolvanto-parts-" + std::to_string(::getpid()) + ".kml");
    std::ofstream(kml, std::ios::binary) << twoPartDocument(route::writers::makeKmlWriter);
    EXPECT_EQ(std::system(("xmllint --noout '" + kml.string() + "' 2>/dev/null").c_str()), 0);
    fs::remove(kml);

    const fs::path json = fs::temp_directory_path() / ("kolvanto-parts-" + std::to_string(::getpid()) + ".geojson");
    std::ofstream(json, std::ios::binary) << twoPartDocument(route::writers::makeGeoJsonWriter);
    // One line per feature: its geometry's type, then its part and number of positions (a line)
    // or its number and reason (a point); then the box.
    const std::string summary =
        commandOutput("python3 -c 'import json, sys\n"
                      "d = json.load(open(sys.argv[1]))\n"
                      "for f in d[\"features\"]:\n"
                      "    g, p = f[\"geometry\"], f[\"properties\"]\n"
                      "    if g[\"type\"] == \"LineString\": print(\"line\", p[\"part\"], len(g[\"coordinates\"]))\n"
                      "    else: print(g[\"type\"], p[\"number\"], p[\"reason\"])\n"
                      "print(d[\"bbox\"])' '" +
                      json.string() + "'");
    fs::remove(json);
    EXPECT_EQ(summary, "Point 1 start\n"
                       "Point 2 distance\n"
                       "Point 3 stop\n"
                       "Point 1 stop\n"
                       "Point 2 shape\n"
                       "Point 3 distance\n"
                       "line 1 3\n"
                       "line 2 3\n"
                       "[11.5, 48.125, 11.6, 48.2]\n");
}

// A shape point is styled as the map shows it, in a style of its own that only a document holding
// one has; every point's style is one the document defines.
TEST(MapFormats, KmlShapeStyleOnlyWithAShapePoint)
{
    const route::ReasonColour olive = route::reasonColour(route::PointReason::Shape);
    char abgr[9];
    std::snprintf(abgr, sizeof abgr, "ff%02x%02x%02x", olive.blue, olive.green, olive.red);
    const struct {
        const char* name;
        std::string document;
        std::size_t shapeStyles;
    } cases[] = {
        {"a route without a shape point", runFormat("kml", tour(), tourRules()).text, 0},
        {"a route with one", twoPartDocument(route::writers::makeKmlWriter), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> defined = between(c.document, "<Style id=\"", "\"");
        EXPECT_EQ(std::count(defined.begin(), defined.end(), "shape"), static_cast<long>(c.shapeStyles));
        for (const std::string& used : between(c.document, "<styleUrl>#", "</styleUrl>"))
            EXPECT_NE(std::find(defined.begin(), defined.end(), used), defined.end()) << used;
        if (c.shapeStyles > 0) {
            EXPECT_NE(c.document.find("<Style id=\"shape\"><IconStyle><color>" + std::string(abgr) + "</color>"),
                      std::string::npos);
        }
    }
}

// Every format writes a shape point as a point of the distance rule, but where it names or colours
// what picked a point: KML's style (written for it alone), GeoJSON's reason and the FIT listing's
// note; the FIT file is the same, as neither is a course point.
TEST(MapFormats, ShapePointIsWrittenAsARulePoint)
{
    const auto written = [](const route::FormatRow& format, route::PointReason reason) {
        core::RunOptions options;
        core::setLocaleChars(options, ',', ':');
        options.showInfo = true;
        const std::unique_ptr<route::ListingWriter> writer = format.makeWriter({options, false, "tour.nmea"});
        core::GpsFix fix;
        fix.altitude = "452";
        fix.satellites = "08";
        fix.hdop = "0.9";
        fix.speedKmh = "050,0";
        fix.course = "045.0";
        Lines out;
        writer->open(out);
        const struct {
            const char* time;
            const char* utc;
            long double latitude;
            route::PointReason reason;
        } points[] = {{"120000", "2024-06-17T12:00:00Z", 48.125L, route::PointReason::Start},
                      {"120100", "2024-06-17T12:01:00Z", 48.13L, reason},
                      {"120200", "2024-06-17T12:02:00Z", 48.14L, route::PointReason::Distance}};
        int number = 0;
        for (const auto& point : points) {
            fix.time = point.time;
            fix.latitude = point.latitude;
            fix.longitude = 11.5L;
            const std::string name = std::to_string(++number);
            writer->writePoint({fix,
                                name,
                                name + "-T:" + point.time,
                                500,
                                point.reason,
                                nullptr,
                                {},
                                writer->usesDates() ? point.utc : ""},
                               out);
        }
        const route::ListingEnds ends = writer->close();
        std::string text;
        for (const std::vector<std::string>* lines :
             {&ends.before, static_cast<const std::vector<std::string>*>(&out.lines), &ends.after})
            for (const std::string& line : *lines)
                text += line + "\n";
        if (ends.lastLine)
            text += "last: " + *ends.lastLine + "\n";
        return std::pair{text, ends.binaryFile};
    };
    // What the shape point's document says in place of the distance point's.
    const std::map<std::string_view, std::vector<std::pair<std::string, std::string>>> named = {
        {"kml",
         {{"    <Style id=\"shape\"><IconStyle><color>ff249d9e</color><Icon><href>"
           "http://maps.google.com/mapfiles/kml/shapes/placemark_circle.png</href></Icon></IconStyle></Style>\n",
           ""},
          {"<styleUrl>#shape</styleUrl>", "<styleUrl>#distance</styleUrl>"}}},
        {"geojson", {{"\"reason\":\"shape\"", "\"reason\":\"distance\""}}},
        {"fit", {{"kein Kurspunkt (Form)", "kein Kurspunkt (Entfernung)"}}},
    };
    for (const route::FormatRow& format : route::outputFormats()) {
        SCOPED_TRACE(format.name);
        auto [shape, shapeFile] = written(format, route::PointReason::Shape);
        const auto [distance, distanceFile] = written(format, route::PointReason::Distance);
        EXPECT_EQ(shapeFile, distanceFile);
        const auto differences = named.find(format.name);
        if (differences != named.end()) {
            for (const auto& [from, to] : differences->second) {
                const std::size_t at = shape.find(from);
                ASSERT_NE(at, std::string::npos) << from << "\n" << shape;
                shape.replace(at, from.size(), to);
            }
        }
        EXPECT_EQ(shape, distance);
    }
}

} // namespace kolvanto::test
