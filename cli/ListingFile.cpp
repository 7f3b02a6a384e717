#include "cli/ListingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "cli/ExitStatus.h"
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

ListingOutput::ListingOutput(std::optional<std::filesystem::path> target, core::OutputFormat format)
    : m_target(std::move(target)), m_gpx(format == core::OutputFormat::GPX)
{
    // A target that cannot be created is reported only once the run has succeeded, as the run's
    // own messages come first.
    if (m_target)
        m_file = std::make_unique<core::WholeFileWriter>(*m_target);
}

void ListingOutput::addLine(std::string line)
{
    line += kLineBreak;
    if (m_gpx) {
        m_failed = !m_gpxPoints.write(line) || m_failed;
        return;
    }
    m_failed = !emit(line) || m_failed;
}

void ListingOutput::enclose(std::vector<std::string> before, std::vector<std::string> after)
{
    for (const std::string& line : before)
        m_failed = !emitLine(line) || m_failed;
    m_failed = !m_gpxPoints.passOn([this](std::string_view bytes) { return emit(bytes); }) || m_failed;
    for (const std::string& line : after)
        m_failed = !emitLine(line) || m_failed;
}

bool ListingOutput::emitLine(std::string_view line)
{
    return emit(line) && emit(kLineBreak);
}

bool ListingOutput::emit(std::string_view bytes)
{
    if (!m_target)
        return m_standardOutput.write(bytes);
    return m_file->isOpen() && m_file->write(bytes);
}

int ListingOutput::deliver(std::ostream& out, std::ostream& err)
{
    // The spool's own failure says where and why, as a full temporary folder is no fault of the target.
    for (const Spool* spool : {&m_gpxPoints, &m_standardOutput}) {
        if (spool->keepingFailed()) {
            err << (m_target ? m_target->string() : std::string("die Standardausgabe")) << ": " << spool->failure()
                << '\n';
            return exit_status::kCantCreate;
        }
    }
    if (m_target) {
        if (!m_file->isOpen()) {
            err << cannotCreate(*m_target) << '\n';
            return exit_status::kCantCreate;
        }
        if (m_failed || !m_file->commit()) {
            err << cannotWrite(*m_target) << '\n';
            return exit_status::kCantCreate;
        }
        return exit_status::kOk;
    }
    const bool written = !m_failed && m_standardOutput.passOn([&out](std::string_view bytes) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    });
    out.flush();
    if (!written || !out) {
        err << "die Standardausgabe kann nicht geschrieben werden\n";
        return exit_status::kCantCreate;
    }
    return exit_status::kOk;
}

std::optional<std::string> refusedTarget(const std::filesystem::path& target, const std::vector<std::string>& logs)
{
    struct stat targetStatus {};
    if (::stat(target.c_str(), &targetStatus) != 0)
        return std::nullopt; // not there yet
    for (const std::string& log : logs) {
        struct stat logStatus {};
        const bool standardInput = log == "-";
        const int found = standardInput ? ::fstat(STDIN_FILENO, &logStatus) : ::stat(log.c_str(), &logStatus);
        if (found == 0 && logStatus.st_dev == targetStatus.st_dev && logStatus.st_ino == targetStatus.st_ino) {
            return "Datei " + target.string() + " ist " +
                   (standardInput ? std::string("die Standardeingabe") : "das Log " + log) +
                   " selbst und wird nicht überschrieben";
        }
    }
    if (S_ISREG(targetStatus.st_mode) && ::access(target.c_str(), W_OK) != 0)
        return "Datei " + target.string() + " ist schreibgeschützt und wird nicht ersetzt";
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
