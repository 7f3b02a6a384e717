#include "route/OutputFormats.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "route/writers/Writers.h"

namespace kolvanto::route {

namespace {

constexpr std::array<std::string_view, 2> kGpxPointMarkers{"<rtept ", "<trkpt "};
constexpr std::array<std::string_view, 1> kKmlPointMarkers{"<Point>"};
constexpr std::array<std::string_view, 1> kGeoJsonPointMarkers{R"({"type":"Point")"};
// A FIT listing's point lines are "Punkt N:", a tab, what the file holds of the point; the lines
// around them hold no tab.
constexpr std::array<std::string_view, 1> kFitPointMarkers{":\t"};

// clang-format off
constexpr std::array kFormats{
    FormatRow{
        .number = 1, .name = "mn42", .extension = ".rte", .captionLabel = "MN|4.2 ",
        .helpName = "Navigon MN|4.2",
        .menuCaption = "Navigon Mobile Navigator MN|4.2", .objectName = "MN42Data",
        .saveFilter = "Navigon MN4.2 Routendatei (*.rte)", .saveTitle = "GPS Daten im MN|4 Format speichern",
        .encoding = FileEncoding::Windows1252,
        .makeWriter = writers::makeMn42Writer},
    FormatRow{
        .number = 2, .name = "autoroute", .extension = ".csv", .captionLabel = "AutoRoute ",
        .helpName = "Microsoft AutoRoute",
        .menuCaption = "Microsoft AutoRoute ab Vers.2002", .objectName = "AutoData",
        .saveFilter = "Microsoft AutoRoute Importdatei (*.csv)", .saveTitle = "GPS Daten im MN|4 Format speichern",
        .encoding = FileEncoding::Windows1252,
        .makeWriter = writers::makeAutoRouteWriter},
    FormatRow{
        .number = 3, .name = "csv", .extension = ".csv", .captionLabel = "CSV Datei ",
        .helpName = "eine CSV-Tabelle",
        .menuCaption = "Routendaten f\u00FCr Tabellen ausgeben", .objectName = "CSVData",
        .saveFilter = "CSV Dateiformat \"Semikolon getrennt\" (*.csv)",
        .saveTitle = "GPS Daten im MN|4 Format speichern",
        .encoding = FileEncoding::Windows1252,
        .makeWriter = writers::makeCsvWriter},
    FormatRow{
        .number = 4, .name = "gpx", .extension = ".gpx", .captionLabel = "GPX ",
        .helpName = "GPX 1.1",
        .menuCaption = "GPX 1.1 f\u00FCr Karten und Navigations-Apps", .objectName = "GPXData",
        .saveFilter = "GPX-Datei (*.gpx)", .saveTitle = "GPS Daten im MN|4 Format speichern",
        .encoding = FileEncoding::Utf8, .document = true, .syntax = DocumentSyntax::Xml,
        .pointMarkers = kGpxPointMarkers,
        .makeWriter = writers::makeGpxWriter},
    FormatRow{
        .number = 5, .name = "kml", .extension = ".kml", .captionLabel = "KML ",
        .helpName = "KML 2.2 f\u00FCr Google Earth",
        .menuCaption = "KML f\u00FCr Google Earth", .objectName = "KMLData",
        .saveFilter = "KML-Datei (*.kml)", .saveTitle = "GPS Daten im KML Format speichern",
        .encoding = FileEncoding::Utf8, .document = true, .syntax = DocumentSyntax::Xml,
        .pointMarkers = kKmlPointMarkers,
        .makeWriter = writers::makeKmlWriter},
    FormatRow{
        .number = 6, .name = "geojson", .extension = ".geojson", .captionLabel = "GeoJSON ",
        .helpName = "GeoJSON nach RFC 7946",
        .menuCaption = "GeoJSON f\u00FCr Web-Karten und GIS", .objectName = "GeoJSONData",
        .saveFilter = "GeoJSON-Datei (*.geojson)", .saveTitle = "GPS Daten im GeoJSON Format speichern",
        .encoding = FileEncoding::Utf8, .document = true, .syntax = DocumentSyntax::Json,
        .pointMarkers = kGeoJsonPointMarkers,
        .makeWriter = writers::makeGeoJsonWriter},
    FormatRow{
        .number = 7, .name = "itn", .extension = ".itn", .captionLabel = "ITN ",
        .helpName = "TomTom ITN",
        .menuCaption = "TomTom Route (ITN)", .objectName = "ITNData",
        .saveFilter = "TomTom Routendatei (*.itn)", .saveTitle = "GPS Daten im TomTom ITN Format speichern",
        .encoding = FileEncoding::Windows1252,
        .devicePointLimit = 255,
        .makeWriter = writers::makeItnWriter},
    FormatRow{
        .number = 8, .name = "fit", .extension = ".fit", .captionLabel = "FIT ",
        .helpName = "Garmin FIT-Kurs",
        .menuCaption = "Garmin FIT-Kurs f\u00FCr Radcomputer und Uhren", .objectName = "FITData",
        .saveFilter = "Garmin FIT-Kurs (*.fit)", .saveTitle = "Route als Garmin FIT-Kurs speichern",
        .encoding = FileEncoding::Binary, .document = true,
        .pointMarkers = kFitPointMarkers,
        .makeWriter = writers::makeFitWriter},
};
// clang-format on

// Each number and each -f name names one format.
constexpr bool namesUnique()
{
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        for (std::size_t j = i + 1; j < kFormats.size(); ++j)
            if (kFormats[i].number == kFormats[j].number || kFormats[i].name == kFormats[j].name)
                return false;
    return true;
}
static_assert(namesUnique());

} // namespace

std::span<const FormatRow> outputFormats()
{
    return kFormats;
}

const FormatRow* formatNumbered(int number)
{
    const auto found =
        std::find_if(kFormats.begin(), kFormats.end(), [number](const FormatRow& row) { return row.number == number; });
    return found == kFormats.end() ? nullptr : &*found;
}

const FormatRow* formatNamed(std::string_view name)
{
    const auto found =
        std::find_if(kFormats.begin(), kFormats.end(), [name](const FormatRow& row) { return row.name == name; });
    return found == kFormats.end() ? nullptr : &*found;
}

const FormatRow& formatOf(core::OutputFormat id)
{
    const FormatRow* row = formatNumbered(static_cast<int>(id));
    if (!row)
        throw std::out_of_range("no output format numbered " + std::to_string(static_cast<int>(id)));
    return *row;
}

std::string formatNameList()
{
    std::string list;
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (i > 0)
            list += i + 1 == kFormats.size() ? " oder " : ", ";
        list += kFormats[i].name;
    }
    return list;
}

std::size_t pointCount(const FormatRow& format, const std::vector<std::string_view>& lines)
{
    if (!format.document)
        return lines.size();
    std::size_t points = 0;
    for (const std::string_view line : lines)
        for (const std::string_view marker : format.pointMarkers)
            for (std::size_t at = line.find(marker); at != std::string_view::npos; at = line.find(marker, at + 1))
                ++points;
    return points;
}

} // namespace kolvanto::route
