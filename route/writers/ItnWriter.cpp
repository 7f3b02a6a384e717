#include <cmath>

#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// The types of an itinerary's points.
constexpr int kDeparture = 4;
constexpr int kWaypoint = 0;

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
// departure and every later one a waypoint the navigator leads through. Stops are named
// "Halt N" as in the other formats.
class ItnWriter : public ListingWriter {
public:
    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        std::string line = itnDegrees(point.fix.longitude);
        line += '|';
        line += itnDegrees(point.fix.latitude);
        line += '|';
        line += itnName(point.stop ? "Halt " + std::string(point.number) : std::string(point.number));
        line += '|';
        line += std::to_string(m_first ? kDeparture : kWaypoint);
        line += '|';
        m_first = false;
        out.addLine(std::move(line));
    }

private:
    bool m_first = true;
};

} // namespace

std::unique_ptr<ListingWriter> makeItnWriter(const WriterSetup& /*setup*/)
{
    return std::make_unique<ItnWriter>();
}

} // namespace kolvanto::route::writers
