#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kolvanto::core {

// Whether a file the user may not write (no write permission for the process, as access() tells
// it: root may write any file) may be replaced all the same: the rename that puts the new file in
// its place needs only a writable folder.
enum class ReadOnlyTarget {
    Keep,    // route files and the settings file: a user who made a file read-only wants it left alone
    Replace, // whatever the folder allows
};

// Writes a file whole or not at all. The bytes go to a new file in the target's folder that has no
// name (O_TMPFILE) until commit() gives it a hidden one and renames it over the target, so that a
// process killed in between (kill -9, a crash, the power) leaves nothing behind. Where the file
// system has no files without a name, the new file has its hidden name from the start and is
// removed when the writer goes (or, after removeTemporaryFilesOnSignals(), when the process is
// ended by a signal it can catch). Until commit() succeeds, and after any failure, the target
// holds what it held before. A symbolic link is
// followed, so it stays a link to the new content; an existing file keeps its permission bits
// and, where the process may set them, its owner and group; a new one gets the bits the umask
// allows. Only a regular file is ever replaced: a device, FIFO, socket or folder at the target
// leaves the writer closed, and nothing at that path changes.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const std::filesystem::path& target, ReadOnlyTarget readOnly = ReadOnlyTarget::Keep);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False when the target may not be replaced or the temporary file could not be created:
    // nothing can be written.
    bool isOpen() const { return m_descriptor >= 0; }

    // Appends bytes; false once any write has failed.
    bool write(std::string_view bytes);

    // Flushes the bytes to the disk and puts the file in the target's place; false when any step
    // failed, the target then unchanged.
    bool commit();

private:
    bool flush();
    bool giveName();
    bool mayReplaceTarget() const;
    void discard();

    std::filesystem::path m_target;    // the file the bytes finally replace, links resolved
    std::filesystem::path m_temporary; // the hidden name; empty while it has none, and once renamed or removed
    ReadOnlyTarget m_readOnly;
    int m_descriptor = -1;
    int m_signalSlot = -1; // where the signal handlers find m_temporary; -1: not registered
    std::string m_buffer;
    bool m_failed = false;
};

// The whole text at once through a WholeFileWriter.
bool writeWholeFile(const std::filesystem::path& target, std::string_view bytes,
                    ReadOnlyTarget readOnly = ReadOnlyTarget::Keep);

// For tests of a file system without files that have no name: true makes later writers use a
// hidden name from the start.
void useNamedTemporaryFiles(bool named);

// Makes SIGINT, SIGTERM and SIGPIPE remove the temporary file of every writer still open and end
// the process with status 128 + the signal's number, so that an interrupted program leaves no
// half-written hidden file behind. Meant for a program's main; a library leaves the process's
// signals to it.
void removeTemporaryFilesOnSignals();

} // namespace kolvanto::core
