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

ListingOutput::ListingOutput(std::optional<std::filesystem::path> target, const route::FormatRow& format)
    : m_target(std::move(target)), m_document(format.document), m_binary(format.encoding == route::FileEncoding::Binary)
{
    // A target that cannot be created is reported only once the run has succeeded, as the run's
    // own messages come first.
    if (m_target)
        m_file = std::make_unique<core::WholeFileWriter>(*m_target);
}

void ListingOutput::addLine(std::string line)
{
    if (m_binary)
        return; // the lines only describe the file
    passOnHeldLine();
    m_heldLine = std::move(line);
}

// The line held back goes where its kind of listing goes: a document's point lines into their
// spool, any other line out.
void ListingOutput::passOnHeldLine()
{
    if (!m_heldLine)
        return;
    std::string line = std::move(*m_heldLine);
    m_heldLine.reset();
    line += kLineBreak;
    if (m_document)
        m_failed = !m_pointLines.write(line) || m_failed;
    else
        m_failed = !emit(line) || m_failed;
}

void ListingOutput::finish(std::vector<std::string> before, std::vector<std::string> after,
                           const std::string& binaryFile, std::optional<std::string> lastLine)
{
    if (m_binary) {
        m_failed = !emit(binaryFile) || m_failed;
        return;
    }
    if (lastLine && m_heldLine)
        m_heldLine = std::move(lastLine);
    passOnHeldLine();
    for (const std::string& line : before)
        m_failed = !emitLine(line) || m_failed;
    m_failed = !m_pointLines.passOn([this](std::string_view bytes) { return emit(bytes); }) || m_failed;
    for (const std::string& line : after)
        m_failed = !emitLine(line) || m_failed;
}

void ListingOutput::beginPart(int part, int partCount)
{
    if (!m_target) {
        m_failed = !emitLine(route::partMarkerLine(part, partCount)) || m_failed;
        return;
    }
    if (part > 1)
        m_partFiles.push_back(std::move(m_file));
    const std::filesystem::path path = partPath(*m_target, part);
    m_partPaths.push_back(path);
    if (!m_refusal)
        m_refusal = refusedTarget(path, {});
    m_file = std::make_unique<core::WholeFileWriter>(path);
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
    for (const Spool* spool : {&m_pointLines, &m_standardOutput}) {
        if (spool->keepingFailed()) {
            err << (m_target ? m_target->string() : std::string("die Standardausgabe")) << ": " << spool->failure()
                << '\n';
            return exit_status::kCantCreate;
        }
    }
    if (m_target) {
        if (m_refusal) {
            err << *m_refusal << '\n';
            return exit_status::kCantCreate;
        }
        m_partFiles.push_back(std::move(m_file));
        // Every part's file complete before any is put in place.
        for (std::size_t i = 0; i < m_partFiles.size(); ++i) {
            const std::filesystem::path& path = m_partPaths.empty() ? *m_target : m_partPaths[i];
            if (!m_partFiles[i]->isOpen()) {
                err << cannotCreate(path) << '\n';
                return exit_status::kCantCreate;
            }
        }
        for (std::size_t i = 0; i < m_partFiles.size(); ++i) {
            const std::filesystem::path& path = m_partPaths.empty() ? *m_target : m_partPaths[i];
            if (m_failed || !m_partFiles[i]->commit()) {
                err << cannotWrite(path) << '\n';
                return exit_status::kCantCreate;
            }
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

std::filesystem::path partPath(const std::filesystem::path& target, int part)
{
    return target.parent_path() / (target.stem().string() + "-" + std::to_string(part) + target.extension().string());
}

std::string routeFileName(std::string_view logFileName, const route::FormatRow& format)
{
    const std::size_t dot = logFileName.rfind('.');
    return std::string(logFileName.substr(0, dot)) + std::string(format.extension);
}

} // namespace kolvanto::cli
