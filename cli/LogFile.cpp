#include "cli/LogFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kolvanto::cli {
namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

LogFileError cannotOpen(const std::filesystem::path& path)
{
    return LogFileError("Datei " + path.string() + " kann nicht geöffnet werden");
}

} // namespace

LogFile::LogFile(const std::filesystem::path& path)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
        throw cannotOpen(path);
    }
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        m_mappedSize = static_cast<std::size_t>(status.st_size);
        m_mapping = ::mmap(nullptr, m_mappedSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.get(), 0);
        if (m_mapping != MAP_FAILED) {
            m_text = std::string_view(static_cast<const char*>(m_mapping), m_mappedSize);
            return;
        }
        m_mapping = nullptr;
        m_mappedSize = 0;
    }
    try {
        readStream(file.get());
    } catch (const LogFileError&) {
        throw cannotOpen(path);
    }
    m_text = m_buffer;
}

LogFile::~LogFile()
{
    if (m_mapping != nullptr) {
        ::munmap(m_mapping, m_mappedSize);
    }
}

void LogFile::readStream(int descriptor)
{
    char block[1 << 16];
    for (;;) {
        const ssize_t count = ::read(descriptor, block, sizeof block);
        if (count == 0) {
            return;
        }
        if (count < 0 && errno != EINTR) {
            throw LogFileError("read");
        }
        if (count > 0) {
            m_buffer.append(block, static_cast<std::size_t>(count));
        }
    }
}

} // namespace kolvanto::cli
