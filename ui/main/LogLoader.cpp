#include "ui/main/LogLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>

#include "route/LogLines.h"
#include "ui/text/TextCodec.h"

namespace kolvanto::ui {

namespace {

// How much is read at a time, and how much is split between two looks at the flag.
constexpr std::size_t kReadStep = 4 * 1024 * 1024;
constexpr std::size_t kSplitStep = 1024 * 1024;

int kibOf(std::size_t bytes)
{
    return static_cast<int>(std::min<std::size_t>(bytes / 1024, std::numeric_limits<int>::max() / 2));
}

} // namespace

struct LogLoader::Shared {
    QByteArray path;
    std::atomic<bool> cancelled{false};
    std::atomic<int> outcome{static_cast<int>(Outcome::Running)};
    std::atomic<int> readKib{0};
    std::atomic<int> splitKib{0};
    std::atomic<int> totalKib{0}; // reading and splitting; 0 while unknown
    std::mutex mutex;
    LoadedLog result;

    // Runs on the loader's thread.
    void run();
    bool readAll(int descriptor, std::string& bytes);
    void end(Outcome how) { outcome.store(static_cast<int>(how), std::memory_order_release); }
};

bool splitLogLines(const std::string& bytes, std::vector<QString>& lines, const std::atomic<bool>& cancelled,
                   std::atomic<int>* progressKib)
{
    const std::string_view text(bytes);
    lines.clear();
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    // A step of the text at a time, its lines split as every reader of a log splits them; a line
    // longer than a step widens the step until it ends in it.
    std::vector<std::string_view> views;
    std::size_t start = 0;
    std::size_t step = kSplitStep;
    while (start < text.size()) {
        const std::size_t size = std::min(step, text.size() - start);
        const bool atEnd = start + size == text.size();
        views.clear();
        const std::size_t rest = route::splitCompleteLines(text.data() + start, size, atEnd, views);
        for (const std::string_view line : views)
            lines.push_back(fromCp1252(line));
        start += rest;
        step = views.empty() ? 2 * step : kSplitStep;
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        if (progressKib)
            progressKib->store(kibOf(start), std::memory_order_relaxed);
    }
    // The memo counts an empty last line after a final break, and one in an empty text.
    if (text.empty() || text.back() == '\n')
        lines.emplace_back();
    return true;
}

// The whole content of the file, read to its end even where it grows while being read; a read
// error ends the content where it happened. False when cancelled.
bool LogLoader::Shared::readAll(int descriptor, std::string& bytes)
{
    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        expected = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
        totalKib.store(2 * kibOf(expected) + 2, std::memory_order_relaxed);
    }
    bytes.resize(expected + 1);
    std::size_t filled = 0;
    for (;;) {
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const std::size_t want = std::min(kReadStep, bytes.size() - filled);
        const ssize_t got = ::read(descriptor, bytes.data() + filled, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
        readKib.store(kibOf(filled), std::memory_order_relaxed);
    }
    bytes.resize(filled);
    if (filled != expected)
        totalKib.store(2 * kibOf(filled) + 2, std::memory_order_relaxed);
    return true;
}

void LogLoader::Shared::run()
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        end(Outcome::Unreadable);
        return;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        end(Outcome::Unreadable);
        return;
    }
    LoadedLog log;
    const bool read = readAll(descriptor, log.bytes);
    ::close(descriptor);
    if (!read) {
        end(Outcome::Cancelled);
        return;
    }
    toLineFeeds(log.bytes);
    if (!splitLogLines(log.bytes, log.lines, cancelled, &splitKib)) {
        end(Outcome::Cancelled);
        return;
    }
    // Done: the bar full, whatever making the line breaks line feeds took off the length.
    splitKib.store(totalKib.load(std::memory_order_relaxed) - readKib.load(std::memory_order_relaxed),
                   std::memory_order_relaxed);
    {
        const std::lock_guard lock(mutex);
        result = std::move(log);
    }
    end(Outcome::Loaded);
}

LogLoader::LogLoader(QByteArray localPath) : m_shared(std::make_shared<Shared>())
{
    m_shared->path = std::move(localPath);
    // The thread holds the state as long as it runs, so a load given up on can end at its leisure.
    std::thread([shared = m_shared] { shared->run(); }).detach();
}

LogLoader::~LogLoader()
{
    cancel();
    // The thread may still hold the state; a loaded log is let go of on the thread that ends last.
    if (outcome() == Outcome::Loaded)
        releaseInBackground(takeResult());
}

void LogLoader::cancel()
{
    m_shared->cancelled.store(true, std::memory_order_relaxed);
}

LogLoader::Outcome LogLoader::outcome() const
{
    return static_cast<Outcome>(m_shared->outcome.load(std::memory_order_acquire));
}

int LogLoader::done() const
{
    return m_shared->readKib.load(std::memory_order_relaxed) + m_shared->splitKib.load(std::memory_order_relaxed);
}

int LogLoader::total() const
{
    return m_shared->totalKib.load(std::memory_order_relaxed);
}

LoadedLog LogLoader::takeResult()
{
    const std::lock_guard lock(m_shared->mutex);
    return std::move(m_shared->result);
}

void releaseInBackgroundImpl(std::shared_ptr<void> value)
{
    std::thread([value = std::move(value)]() mutable { value.reset(); }).detach();
}

} // namespace kolvanto::ui
