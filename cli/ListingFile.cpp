#include "cli/ListingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

// The permissions a newly created file gets: read and write for all, less the process's umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(std::FILE* file, const std::vector<std::string>& listing)
{
    for (const std::string& line : listing) {
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
            std::fwrite(kLineBreak.data(), 1, kLineBreak.size(), file) != kLineBreak.size()) {
            return false;
        }
    }
    return std::fflush(file) == 0;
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
    // A hidden temporary name in the target's folder, so that the rename stays on one file system.
    std::filesystem::path temporary = path;
    temporary.replace_filename("." + path.filename().string() + ".XXXXXX");
    std::string name = temporary.string();
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        return cannotCreate(path);
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        ::close(descriptor);
        ::unlink(name.c_str());
        return cannotCreate(path);
    }
    const bool written = ::fchmod(descriptor, newFileMode()) == 0 && writeAll(file, listing);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(name.c_str(), path.c_str()) != 0) {
        ::unlink(name.c_str());
        return cannotWrite(path);
    }
    return std::nullopt;
}

std::string routeFileName(std::string_view logFileName, core::OutputFormat format)
{
    const std::string_view extension = format == core::OutputFormat::MN42 ? ".rte" : ".csv";
    const std::size_t dot = logFileName.rfind('.');
    return std::string(logFileName.substr(0, dot)) + std::string(extension);
}

} // namespace kolvanto::cli
