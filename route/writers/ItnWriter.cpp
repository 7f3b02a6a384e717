#include <cmath>
#include <string>

#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// The types of an itinerary's points.
constexpr int kWaypoint = 0;
constexpr int kDestination = 2; // "stopover or destination"; 3 is a stopover the device skips
constexpr int kDeparture = 4;

// Degrees in the itinerary's hundred-thousandths, rounded to the nearest.
std::string itnDegrees(long double value)
{
    return std::to_string(std::llround(value * 100000.0L));
}

// A name as the itinerary holds it: '|' ends a field, so it becomes '/'; control characters are
// left out.
std::string itnName(std::string_view cp1252)
{
    std::string name;
    name.reserve(cp1252.size());
    for (const char c : cp1252) {
        if (c == '|')
            name += '/';
        else if (static_cast<unsigned char>(c) >= 0x20)
            name += c;
    }
    return name;
}

// A TomTom itinerary: one line per point, longitude|latitude|name|type|, the first point the
// departure, the last the destination, and every one between a waypoint the navigator leads
// through. Stops are named "Halt N" as in the other formats. The last point is known only at the
// end, so its line is given anew then, as the destination.
class ItnWriter : public ListingWriter {
public:
    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        out.addLine(pointLine(point, m_pointCount == 0 ? kDeparture : kWaypoint));
        m_lastDestination = pointLine(point, kDestination);
        ++m_pointCount;
    }

    ListingEnds close() override
    {
        ListingEnds ends;
        // A lone point is the departure and stays one.
        if (m_pointCount > 1)
            ends.lastLine = std::move(m_lastDestination);
        return ends;
    }

private:
    static std::string pointLine(const WrittenPoint& point, int type)
    {
        std::string line = itnDegrees(point.fix.longitude);
        line += '|';
        line += itnDegrees(point.fix.latitude);
        line += '|';
        line += itnName(point.stop ? "Halt " + std::string(point.number) : std::string(point.number));
        line += '|';
        line += std::to_string(type);
        line += '|';
        return line;
    }

    std::size_t m_pointCount = 0;
    std::string m_lastDestination; // the last point's line as the destination
};

} // namespace

std::unique_ptr<ListingWriter> makeItnWriter(const WriterSetup& /*setup*/)
{
    return std::make_unique<ItnWriter>();
}

} // namespace kolvanto::route::writers
