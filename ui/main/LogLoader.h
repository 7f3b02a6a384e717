#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kolvanto::ui {

// A log read off the window's thread: the file's bytes with every line break made a line feed,
// and its lines as the log memo holds them (decoded from Windows-1252).
struct LoadedLog {
    std::string bytes;
    std::vector<QString> lines;
};

// One load of a log file on a thread of its own. The window's thread starts it, looks at its
// progress and whether it has ended (it never waits for it), and takes the result once it has;
// cancelling lets the thread end on its own in the background, its work thrown away.
class LogLoader {
public:
    enum class Outcome { Running, Loaded, Unreadable, Cancelled };

    // localPath: the file's name as the file system holds it, byte for byte.
    explicit LogLoader(QByteArray localPath);
    // A load still running is cancelled; its thread ends by itself.
    ~LogLoader();
    LogLoader(const LogLoader&) = delete;
    LogLoader& operator=(const LogLoader&) = delete;

    void cancel();
    Outcome outcome() const;
    // Units done of the total so far (reading and splitting, 1 KiB each); the total is 0 while it
    // is not known (a pipe, until it has ended).
    int done() const;
    int total() const;
    // The log, once the outcome is Loaded; taken once.
    LoadedLog takeResult();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// The lines split from the bytes of a log whose line breaks are all line feeds: "" gives one
// empty line, a final line feed an empty last line, as the memo counts them. False when the
// flag was raised part way.
bool splitLogLines(const std::string& bytes, std::vector<QString>& lines, const std::atomic<bool>& cancelled,
                   std::atomic<int>* progressKib = nullptr);

// Gives the memory of things no longer needed back on a thread of its own, so that freeing the
// millions of lines of a long log never holds up the window.
template <typename T> void releaseInBackground(T&& value);

void releaseInBackgroundImpl(std::shared_ptr<void> value);

template <typename T> void releaseInBackground(T&& value)
{
    releaseInBackgroundImpl(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
}

} // namespace kolvanto::ui
