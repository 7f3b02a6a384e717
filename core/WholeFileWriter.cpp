#include "core/WholeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kolvanto::core {

namespace fs = std::filesystem;

namespace {

// Writes go to the disk in pieces of this size, so that a long listing costs few system calls.
constexpr std::size_t kBufferSize = 1 << 16;

// Where the bytes go: the file a symbolic link points to, so that the link survives the rename.
fs::path resolvedTarget(const fs::path& path)
{
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? path : real;
}

// An existing file keeps its permission bits; a new one gets what the umask allows.
mode_t modeFor(const fs::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0)
        return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

WholeFileWriter::WholeFileWriter(const fs::path& target) : m_target(resolvedTarget(target))
{
    // A hidden name in the target's folder, so that the rename stays on one file system.
    fs::path temporary = m_target;
    temporary.replace_filename("." + m_target.filename().string() + ".XXXXXX");
    std::string name = temporary.string();
    m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        return;
    m_temporary = name;
    if (::fchmod(m_descriptor, modeFor(m_target)) != 0)
        m_failed = true;
    m_buffer.reserve(kBufferSize);
}

WholeFileWriter::~WholeFileWriter()
{
    discard();
}

bool WholeFileWriter::write(std::string_view bytes)
{
    if (!isOpen() || m_failed)
        return false;
    m_buffer.append(bytes);
    if (m_buffer.size() >= kBufferSize)
        return flush();
    return true;
}

bool WholeFileWriter::flush()
{
    if (!writeAll(m_descriptor, m_buffer))
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

bool WholeFileWriter::commit()
{
    if (!isOpen() || m_failed || !flush() || ::fsync(m_descriptor) != 0) {
        discard();
        return false;
    }
    // Closing may be where a full disk shows.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0 || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void WholeFileWriter::discard()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool writeWholeFile(const fs::path& target, std::string_view bytes)
{
    WholeFileWriter writer(target);
    return writer.write(bytes) && writer.commit();
}

} // namespace kolvanto::core
