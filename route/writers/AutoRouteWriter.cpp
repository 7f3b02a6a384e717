#include "route/ListingFormats.h"
#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// Microsoft AutoRoute: one line per point; the start's line names its time "Start-Time".
class AutoRouteWriter : public ListingWriter {
public:
    explicit AutoRouteWriter(const core::RunOptions& options) : m_options(options) {}

    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        if (point.reason == PointReason::Start)
            out.addLine(autoRouteStartLine(point.fix, m_options));
        else
            out.addLine(autoRouteLine(point.fix, m_options, point.number));
    }

private:
    const core::RunOptions& m_options;
};

} // namespace

std::unique_ptr<ListingWriter> makeAutoRouteWriter(const WriterSetup& setup)
{
    return std::make_unique<AutoRouteWriter>(setup.options);
}

} // namespace kolvanto::route::writers
