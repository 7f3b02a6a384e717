#include "cli/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kolvanto::cli {
namespace {

// Closes the descriptor when it goes out of scope; standard input is left open.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor > STDIN_FILENO) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool isStandardInput(const std::filesystem::path& path)
{
    return path == "-";
}

// What may be read as a log: a named file must be regular or a FIFO; standard input may also be
// a socket or the terminal someone types into.
bool isLogKind(const struct stat& status, bool standardInput)
{
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) {
        return true;
    }
    return standardInput && (S_ISSOCK(status.st_mode) || ::isatty(STDIN_FILENO) == 1);
}

// Everything up to the end, whatever the file's size said when it was opened: a file cut short
// meanwhile just gives less, one that grew gives more. The bytes go straight into the text, which
// starts one byte larger than the expected size so that the end shows without growing it.
bool readAll(int descriptor, std::string& bytes, std::size_t expectedSize)
{
    constexpr std::size_t kBlock = 1 << 16;
    std::size_t used = 0;
    bytes.resize(std::max(expectedSize + 1, kBlock));
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t count = ::read(descriptor, bytes.data() + used, bytes.size() - used);
        if (count == 0) {
            bytes.resize(used);
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        used += static_cast<std::size_t>(count);
    }
}

} // namespace

LogFileError cannotOpenError(const std::filesystem::path& path)
{
    return LogFileError("Datei " + path.string() + " kann nicht geöffnet werden");
}

LogFile::LogFile(const std::filesystem::path& path)
{
    const bool standardInput = isStandardInput(path);
    // Looked at before opening, since opening a device may already do something.
    struct stat status {};
    if (!standardInput && (::stat(path.c_str(), &status) != 0 || !isLogKind(status, false))) {
        throw cannotOpenError(path);
    }
    const Descriptor file(standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // And again once open, in case the path was replaced in between.
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !isLogKind(status, standardInput)) {
        throw cannotOpenError(path);
    }
    const std::size_t expectedSize = S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    if (!readAll(file.get(), m_text, expectedSize)) {
        throw cannotOpenError(path);
    }
}

} // namespace kolvanto::cli
