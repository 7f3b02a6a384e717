#pragma once

#include "support/NmeaSentence.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kolvanto::test {

// The names of the files in a folder, sorted.
std::vector<std::string> fileNames(const std::filesystem::path& folder);

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }
    std::vector<std::string> fileNames() const { return test::fileNames(m_path); }

private:
    std::filesystem::path m_path;
};

void writeBytes(const std::filesystem::path& path, std::string_view bytes);
std::string readBytes(const std::filesystem::path& path);

using kolvanto::test::sentence;

// The lines joined with CR LF after each: a log as a receiver writes it, or a listing as the
// converter writes it.
std::string crlfLines(const std::vector<std::string>& lines);

// The four sentences of the documented example: two GGA/VTG pairs 3687 m apart.
std::vector<std::string> exampleLog();

// What one call of the converter left behind.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A program folder of its own (with no Kolvanto.Ini unless a test writes one) in which the
// converter runs in-process; the logs and outputs of a test go there too.
class CliBench {
public:
    // Writes a log file into the folder and returns its path.
    std::string logBytes(std::string_view name, std::string_view bytes) const;
    std::string log(std::string_view name, const std::vector<std::string>& lines) const;

    // run() with the folder as program folder and the arguments as given.
    CliResult call(const std::vector<std::string>& args) const;
    // The same with fixed German separators (decimal ',', time ':') in front, so that the
    // output does not depend on the locale of the machine.
    CliResult callGerman(std::vector<std::string> args) const;

    TempFolder folder;
};

} // namespace kolvanto::test
