#include "settings/SettingsIo.h"

#include "core/Cp1252.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kolvanto::settings {

namespace fs = std::filesystem;

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now, so that a failing close (a full disk may show only here) is seen.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool readAll(int fd, std::string& bytes)
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace

std::optional<FileBytes> readFileBytes(const fs::path& path, FileKinds kinds)
{
    const bool regularOnly = kinds == FileKinds::RegularOnly;
    struct stat status {};
    if (regularOnly && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return FileBytes{true, false, {}};
    // Not blocking on a FIFO put in the file's place after the look.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0)));
    // A missing file, or one whose folder is missing, is no file at all.
    if (!fd.valid() && (errno == ENOENT || errno == ENOTDIR))
        return FileBytes{};
    if (!fd.valid())
        return std::nullopt;
    if (regularOnly && (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)))
        return FileBytes{true, false, {}};
    FileBytes file{true, true, {}};
    if (!readAll(fd.get(), file.bytes))
        return std::nullopt;
    return file;
}

std::string displayPath(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const std::string text = (error ? path : absolute).string();
    return core::utf8ToCp1252(text).value_or(text);
}

} // namespace kolvanto::settings
