#include "settings/SettingsIo.h"

#include "core/Cp1252.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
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

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Where the bytes go: the file a symbolic link points to, so that the link survives the rename.
fs::path resolvedTarget(const fs::path& path)
{
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? path : real;
}

// A fresh file beside the target, created by us alone (O_EXCL), with the usual permissions.
std::pair<FileDescriptor, fs::path> createTemporaryBeside(const fs::path& target)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = target;
        temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000);
        FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.valid() || errno != EEXIST)
            return {std::move(fd), temporary};
    }
    return {FileDescriptor(-1), fs::path()};
}

// An existing file keeps its permission bits; a new one gets what the umask allows.
bool keepPermissions(int fd, const fs::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return true;
    return ::fchmod(fd, status.st_mode & 07777) == 0;
}

} // namespace

std::optional<FileBytes> readFileBytes(const fs::path& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A missing file, or one whose folder is missing, is no file at all.
    if (!fd.valid() && (errno == ENOENT || errno == ENOTDIR))
        return FileBytes{};
    FileBytes file{true, {}};
    if (!fd.valid() || !readAll(fd.get(), file.bytes))
        return std::nullopt;
    return file;
}

bool replaceFile(const fs::path& path, std::string_view bytes)
{
    const fs::path target = resolvedTarget(path);
    auto [fd, temporary] = createTemporaryBeside(target);
    if (!fd.valid())
        return false;
    bool written = keepPermissions(fd.get(), target) && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    written = fd.close() && written;
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

std::string displayPath(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    const std::string text = (error ? path : absolute).string();
    return core::utf8ToCp1252(text).value_or(text);
}

} // namespace kolvanto::settings
