#pragma once

#include <memory>

#include "route/ListingWriter.h"

// The writer of each output format, as its row in the format table names it.
namespace kolvanto::route::writers {

std::unique_ptr<ListingWriter> makeMn42Writer(const WriterSetup& setup);
std::unique_ptr<ListingWriter> makeAutoRouteWriter(const WriterSetup& setup);
std::unique_ptr<ListingWriter> makeCsvWriter(const WriterSetup& setup);
std::unique_ptr<ListingWriter> makeGpxWriter(const WriterSetup& setup);
std::unique_ptr<ListingWriter> makeKmlWriter(const WriterSetup& setup);
std::unique_ptr<ListingWriter> makeGeoJsonWriter(const WriterSetup& setup);
std::unique_ptr<ListingWriter> makeItnWriter(const WriterSetup& setup);
std::unique_ptr<ListingWriter> makeFitWriter(const WriterSetup& setup);

} // namespace kolvanto::route::writers
