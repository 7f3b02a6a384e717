#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kolvanto::core {

// Writes a file whole or not at all. The bytes go to a new hidden file beside the target, which
// replaces the target only when commit() succeeds; until then, and after any failure, the target
// holds what it held before, and the temporary file is removed when the writer goes. A symbolic
// link is followed, so it stays a link to the new content; an existing file keeps its permission
// bits, a new one gets those the umask allows.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const std::filesystem::path& target);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False when the temporary file could not be created: nothing can be written.
    bool isOpen() const { return m_descriptor >= 0; }

    // Appends bytes; false once any write has failed.
    bool write(std::string_view bytes);

    // Flushes the bytes to the disk and puts the file in the target's place; false when any step
    // failed, the target then unchanged.
    bool commit();

private:
    bool flush();
    void discard();

    std::filesystem::path m_target;    // the file the bytes finally replace, links resolved
    std::filesystem::path m_temporary; // empty once renamed or removed
    int m_descriptor = -1;
    std::string m_buffer;
    bool m_failed = false;
};

// The whole text at once through a WholeFileWriter.
bool writeWholeFile(const std::filesystem::path& target, std::string_view bytes);

} // namespace kolvanto::core
