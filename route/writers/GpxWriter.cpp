#include "route/GpxDocument.h"
#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// GPX 1.1: a route (a track in the all-fixes mode) with one element line per point, one route
// (track) for each part of a route in parts; its head, with the bounds and the stops' waypoints,
// is made at the end.
class GpxWriter : public ListingWriter {
public:
    explicit GpxWriter(const WriterSetup& setup)
        : m_showInfo(setup.options.showInfo), m_document(setup.logName, setup.allFixes, setup.partCount, setup.part)
    {
    }

    bool usesDates() const override { return true; }

    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        GpxPoint gpx;
        gpx.latitude = point.fix.latitude;
        gpx.longitude = point.fix.longitude;
        gpx.altitude = point.fix.altitude;
        gpx.time = point.utcTime;
        gpx.number = point.number;
        if (m_showInfo)
            gpx.info = point.info;
        gpx.satellites = point.fix.satellites;
        gpx.hdop = point.fix.hdop;
        if (point.stop)
            gpx.stop = *point.stop;
        out.addLine(m_document.add(gpx));
    }

    bool holdsParts() const override { return true; }

    void beginPart(int part, ListingLines& out) override
    {
        for (std::string& line : m_document.beginPart(part))
            out.addLine(std::move(line));
    }

    ListingEnds close() override { return {m_document.linesBefore(), m_document.linesAfter(), {}}; }

private:
    bool m_showInfo = false;
    GpxDocument m_document;
};

} // namespace

std::unique_ptr<ListingWriter> makeGpxWriter(const WriterSetup& setup)
{
    return std::make_unique<GpxWriter>(setup);
}

} // namespace kolvanto::route::writers
