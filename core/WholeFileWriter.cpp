#include "core/WholeFileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace kolvanto::core {

namespace fs = std::filesystem;

namespace {

// Writes go to the disk in pieces of this size, so that a long listing costs few system calls.
constexpr std::size_t kBufferSize = 1 << 16;

// --- Temporary files a signal handler may have to remove ---------------------------------------
// A handler may only touch lock-free atomics and plain memory, so the paths live in fixed slots;
// a slot is written while Claimed and read by the handler only once Live.

enum SlotState : int { Free, Claimed, Live };

struct TemporarySlot {
    std::atomic<int> state{Free};
    std::array<char, PATH_MAX> path{};
};

static_assert(std::atomic<int>::is_always_lock_free);

// More writers than this open at once would be odd; one that finds no slot just is not removed
// on a signal.
std::array<TemporarySlot, 16> g_temporaries;

// Whether a writer first tries a temporary file without a name (useNamedTemporaryFiles).
std::atomic<bool> g_unnamedTemporaries{true};

int registerTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t index = 0; index < g_temporaries.size(); ++index) {
        TemporarySlot& slot = g_temporaries[index];
        int expected = Free;
        if (!slot.state.compare_exchange_strong(expected, Claimed))
            continue;
        std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
        slot.state.store(Live);
        return static_cast<int>(index);
    }
    return -1;
}

void unregisterTemporary(int index)
{
    if (index >= 0)
        g_temporaries[static_cast<std::size_t>(index)].state.store(Free);
}

void removeTemporariesAndExit(int signal)
{
    for (TemporarySlot& slot : g_temporaries) {
        if (slot.state.load() == Live)
            ::unlink(slot.path.data());
    }
    ::_exit(128 + signal);
}

// --- The target --------------------------------------------------------------------------------

// Where the bytes go: the file a chain of symbolic links ends in, so that the links survive the
// rename; that file need not exist yet. A chain that does not end (a loop) stays a link, which
// is then refused as not a regular file.
fs::path resolvedTarget(const fs::path& path)
{
    fs::path current = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            return current;
        const fs::path link = fs::read_symlink(current, error);
        if (error)
            return current;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current;
}

// The folder a file is made in: the target's, or the current one for a bare name.
fs::path folderOf(const fs::path& target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// A hidden name beside the target: ".<name><suffix>".
std::string hiddenName(const fs::path& target, std::string_view suffix)
{
    fs::path hidden = target;
    std::string name(".");
    name += target.filename().string();
    name += suffix;
    hidden.replace_filename(name);
    return hidden.string();
}

// Replaces the trailing X of a name with random letters and digits, as mkstemp does.
void randomSuffix(std::string& name)
{
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (auto place = name.rbegin(); place != name.rend() && *place == 'X'; ++place)
        *place = kLetters[random() % kLetters.size()];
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

// The new file takes over what the old one had: owner and group where the process may give them
// (a user may pass a file on to a group of their own, only root to another user), then the
// permission bits, which a change of owner may have cut.
bool takeOverAttributes(int descriptor, const struct stat* existing)
{
    if (existing == nullptr) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(descriptor, static_cast<mode_t>(0666 & ~mask)) == 0;
    }
    if (::fchown(descriptor, existing->st_uid, existing->st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), existing->st_gid);
    return ::fchmod(descriptor, existing->st_mode & 07777) == 0;
}

} // namespace

WholeFileWriter::WholeFileWriter(const fs::path& target, ReadOnlyTarget readOnly)
    : m_target(resolvedTarget(target)), m_readOnly(readOnly)
{
    struct stat status {};
    const bool exists = ::lstat(m_target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        return;
    if (!exists && errno != ENOENT)
        return;
    if (!mayReplaceTarget())
        return;
    // In the target's folder, so that the rename stays on one file system: a file without a name
    // where the file system has them, else a hidden name.
    if (g_unnamedTemporaries.load())
        m_descriptor = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_descriptor < 0) {
        std::string name = hiddenName(m_target, ".XXXXXX");
        m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_descriptor < 0)
            return;
        m_signalSlot = registerTemporary(name);
        m_temporary = name;
    }
    if (!takeOverAttributes(m_descriptor, exists ? &status : nullptr))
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

// The rename needs only a writable folder; a file the user may not write is kept when asked.
// Root may write anything, so for root nothing is refused.
bool WholeFileWriter::mayReplaceTarget() const
{
    if (m_readOnly == ReadOnlyTarget::Replace)
        return true;
    return ::access(m_target.c_str(), W_OK) == 0 || errno == ENOENT;
}

bool WholeFileWriter::commit()
{
    if (!isOpen() || m_failed || !flush() || ::fsync(m_descriptor) != 0 || (m_temporary.empty() && !giveName())) {
        discard();
        return false;
    }
    // Closing may be where a full disk shows.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0 || !mayReplaceTarget() || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        discard();
        return false;
    }
    // Only now: a signal before the rename must still find the temporary file.
    unregisterTemporary(m_signalSlot);
    m_signalSlot = -1;
    m_temporary.clear();
    return true;
}

// The complete file without a name gets a hidden one beside the target, which the rename then
// moves into the target's place; a name taken meanwhile is not replaced, another is tried. Known
// to the signal handlers first, so that a signal after the link finds it.
bool WholeFileWriter::giveName()
{
    const std::string descriptorPath = "/proc/self/fd/" + std::to_string(m_descriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hiddenName(m_target, ".XXXXXX");
        randomSuffix(name);
        m_signalSlot = registerTemporary(name);
        if (::linkat(AT_FDCWD, descriptorPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(m_descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            m_temporary = name;
            return true;
        }
        const int failure = errno;
        unregisterTemporary(m_signalSlot);
        m_signalSlot = -1;
        if (failure != EEXIST)
            return false;
    }
    return false;
}

void WholeFileWriter::discard()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    unregisterTemporary(m_signalSlot);
    m_signalSlot = -1;
    m_temporary.clear();
}

bool writeWholeFile(const fs::path& target, std::string_view bytes, ReadOnlyTarget readOnly)
{
    WholeFileWriter writer(target, readOnly);
    return writer.write(bytes) && writer.commit();
}

void useNamedTemporaryFiles(bool named)
{
    g_unnamedTemporaries.store(!named);
}

void removeTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndExit;
    sigemptyset(&action.sa_mask);
    // One signal's cleanup is not cut short by another's.
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE})
        sigaddset(&action.sa_mask, signal);
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE})
        ::sigaction(signal, &action, nullptr);
}

} // namespace kolvanto::core
