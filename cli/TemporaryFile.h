#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kolvanto::cli {

// An unnamed temporary file (in TMPDIR, else /tmp) that only its descriptor reaches, gone with
// it: nothing is left behind whatever ends the process.
class TemporaryFile {
public:
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

    // Appends all bytes; false on a failed write.
    bool write(std::string_view bytes);

    // What the last failure was, in German UTF-8 with the folder and the system's reason:
    // "temporäre Datei in /tmp kann nicht angelegt werden (No space left on device)".
    std::string failure() const;

    // The folder the file is made in: TMPDIR, else /tmp.
    static std::string folder();

    // Hands the descriptor over to the caller, who closes it.
    int release();

private:
    int m_descriptor = -1;
    int m_error = 0;        // errno of the last failure
    bool m_written = false; // the last failure was a write's
};

// Bytes kept to be passed on later: in memory up to a few MiB, beyond that in a temporary file,
// so that a long listing takes no more memory than a short one.
class Spool {
public:
    // Appends bytes; false once keeping them has failed (no temporary file, a full disk).
    bool write(std::string_view bytes);

    // Passes every byte kept to out, in blocks, in order; false when a write to the temporary
    // file, reading it back or out failed.
    bool passOn(const std::function<bool(std::string_view)>& out);

    // Whether keeping the bytes in the temporary file failed, and how (TemporaryFile::failure).
    bool keepingFailed() const { return m_failed; }
    std::string failure() const { return m_file.failure(); }

private:
    bool spill();

    std::string m_memory;
    TemporaryFile m_file;
    bool m_inFile = false;
    bool m_failed = false;
};

} // namespace kolvanto::cli
