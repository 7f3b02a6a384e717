#include "route/ListingFormats.h"
#include "route/writers/Writers.h"

namespace kolvanto::route::writers {

namespace {

// A table for spreadsheets: the column names, then one row of fourteen values per point.
class CsvWriter : public ListingWriter {
public:
    explicit CsvWriter(const core::RunOptions& options) : m_options(options) {}

    void open(ListingLines& out) override { out.addLine(csvHeader(m_options)); }

    void writePoint(const WrittenPoint& point, ListingLines& out) override
    {
        out.addLine(csvRow(point.fix, m_options, point.distance));
    }

private:
    const core::RunOptions& m_options;
};

} // namespace

std::unique_ptr<ListingWriter> makeCsvWriter(const WriterSetup& setup)
{
    return std::make_unique<CsvWriter>(setup.options);
}

} // namespace kolvanto::route::writers
