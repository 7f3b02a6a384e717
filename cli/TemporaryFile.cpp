#include "cli/TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kolvanto::cli {
namespace {

constexpr std::size_t kMemoryLimit = 4 << 20;
constexpr std::size_t kBlockSize = 1 << 20;

int openUnnamed()
{
    const std::string folder = TemporaryFile::folder();
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        return descriptor;
    }
    // A file system without unnamed files: a named one, removed at once.
    std::string name = folder + "/kolvanto-XXXXXX";
    const int unnamedError = errno;
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) {
        ::unlink(name.c_str());
    } else if (unnamedError != EOPNOTSUPP && unnamedError != EISDIR && unnamedError != EINVAL) {
        errno = unnamedError; // the first reason is the one that tells
    }
    return named;
}

} // namespace

TemporaryFile::TemporaryFile() : m_descriptor(openUnnamed())
{
    if (m_descriptor < 0) {
        m_error = errno;
    }
}

std::string TemporaryFile::folder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

std::string TemporaryFile::failure() const
{
    return "temporäre Datei in " + folder() + " kann nicht " + (m_written ? "geschrieben" : "angelegt") + " werden (" +
           std::strerror(m_error) + ")";
}

TemporaryFile::~TemporaryFile()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

bool TemporaryFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(m_descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            m_error = count < 0 ? errno : ENOSPC;
            m_written = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

int TemporaryFile::release()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

bool Spool::write(std::string_view bytes)
{
    m_memory.append(bytes);
    if (m_memory.size() >= (m_inFile ? kBlockSize : kMemoryLimit)) {
        return spill();
    }
    return !m_failed;
}

bool Spool::spill()
{
    if (m_failed) {
        m_memory.clear();
        return false;
    }
    m_inFile = true;
    m_failed = !m_file.isOpen() || !m_file.write(m_memory);
    m_memory.clear();
    return !m_failed;
}

bool Spool::passOn(const std::function<bool(std::string_view)>& out)
{
    if (!m_inFile) {
        return !m_failed && out(m_memory);
    }
    if (!spill() || ::lseek(m_file.descriptor(), 0, SEEK_SET) != 0) {
        return false;
    }
    std::string block(kBlockSize, '\0');
    for (;;) {
        const ssize_t count = ::read(m_file.descriptor(), block.data(), block.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        if (!out(std::string_view(block.data(), static_cast<std::size_t>(count)))) {
            return false;
        }
    }
}

} // namespace kolvanto::cli
