#include "route/ListingFormats.h"
#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// Navigon MN|4.2: one line per point, the start included, its info text first.
class Mn42Writer : public ListingWriter {
public:
    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        out.addLine(mn42Line(point.fix, point.info));
    }
};

} // namespace

std::unique_ptr<ListingWriter> makeMn42Writer(const WriterSetup& /*setup*/)
{
    return std::make_unique<Mn42Writer>();
}

} // namespace kolvanto::route::writers
