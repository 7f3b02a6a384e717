#include "cli/ListingFile.h"

#include "core/WholeFileWriter.h"

namespace kolvanto::cli {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string cannotCreate(const std::filesystem::path& path)
{
    return "Datei " + path.string() + " kann nicht erstellt werden";
}

std::string cannotWrite(const std::filesystem::path& path)
{
    return "nach " + path.string() + " kann nicht geschrieben werden";
}

} // namespace

void writeListing(std::ostream& out, const std::vector<std::string>& listing)
{
    for (const std::string& line : listing) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.write(kLineBreak.data(), static_cast<std::streamsize>(kLineBreak.size()));
    }
    out.flush();
}

std::optional<std::string> writeListingFile(const std::filesystem::path& path, const std::vector<std::string>& listing)
{
    core::WholeFileWriter file(path);
    if (!file.isOpen())
        return cannotCreate(path);
    for (const std::string& line : listing) {
        if (!file.write(line) || !file.write(kLineBreak))
            return cannotWrite(path);
    }
    if (!file.commit())
        return cannotWrite(path);
    return std::nullopt;
}

std::string routeFileName(std::string_view logFileName, core::OutputFormat format)
{
    std::string_view extension = ".csv";
    if (format == core::OutputFormat::MN42)
        extension = ".rte";
    else if (format == core::OutputFormat::GPX)
        extension = ".gpx";
    const std::size_t dot = logFileName.rfind('.');
    return std::string(logFileName.substr(0, dot)) + std::string(extension);
}

} // namespace kolvanto::cli
