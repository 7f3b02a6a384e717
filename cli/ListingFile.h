#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/TemporaryFile.h"
#include "core/WholeFileWriter.h"
#include "route/OutputFormats.h"
#include "route/RouteRun.h"

namespace kolvanto::cli {

// A run's listing written as the run makes it, each line followed by CR LF: into the temporary
// file of a WholeFileWriter that becomes the target at the end, or, for standard output, into a
// spool that is passed on at the end; either way nothing reaches the target or standard output
// unless the run succeeds. The point lines of a document wait in a spool of their own until the
// run has put the document's head (a GPX document's bounds and waypoints) before them. A binary
// format's file is written at the end; its listing lines only describe it and are not written.
// The last line waits for the end of the run, which may give it anew.
class ListingOutput : public route::ListingSink {
public:
    // target: the file, or nothing for standard output.
    ListingOutput(std::optional<std::filesystem::path> target, const route::FormatRow& format);

    void addLine(std::string line) override;
    void finish(std::vector<std::string> before, std::vector<std::string> after, const std::string& binaryFile,
                std::optional<std::string> lastLine) override;
    // A route in parts: each part goes into a file of its own, the target's name with "-N" before
    // its extension; standard output takes the parts one after another, each after its marker line.
    void beginPart(int part, int partCount) override;

    // After a successful run: the target put in place, or the listing written to out. The exit
    // status, with the message of a failure in err.
    int deliver(std::ostream& out, std::ostream& err);

private:
    void passOnHeldLine();
    bool emit(std::string_view bytes);
    bool emitLine(std::string_view line);

    std::optional<std::filesystem::path> m_target;
    std::unique_ptr<core::WholeFileWriter> m_file;
    // With parts: the files of the parts before the current one, put in place at the end.
    std::vector<std::unique_ptr<core::WholeFileWriter>> m_partFiles;
    std::vector<std::filesystem::path> m_partPaths;
    std::optional<std::string> m_refusal; // a part's file that must not be written
    Spool m_standardOutput;
    Spool m_pointLines;
    // The last line added, held back until the next one comes or the run ends, as the end of the
    // run may give it anew (ListingSink::finish).
    std::optional<std::string> m_heldLine;
    bool m_document = false;
    bool m_binary = false;
    bool m_failed = false;
};

// Why a target must not be written, as the German UTF-8 message that names it, or nothing when it
// may: a target that is one of the logs of the call ("-" for standard input), also through a link
// or a second name, or an existing file the user may not write (as access() tells it, so root may
// write any). Checked before the run, so that nothing is written.
std::optional<std::string> refusedTarget(const std::filesystem::path& target, const std::vector<std::string>& logs);

// The file of a part of a route: "tour.rte" and part 2 give "tour-2.rte".
std::filesystem::path partPath(const std::filesystem::path& target, int part);

// The file name of a log with its extension, from its last '.', replaced by the format's (.rte for
// MN|4.2, .gpx for GPX, .csv for AutoRoute and CSV), or with the extension appended when it has
// none: tour1.txt -> tour1.rte. The caller names standard input ("-") Kolvanto.
std::string routeFileName(std::string_view logFileName, const route::FormatRow& format);

} // namespace kolvanto::cli
