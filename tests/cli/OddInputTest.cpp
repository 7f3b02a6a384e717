#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "cli/LogFile.h"
#include "route/LogLines.h"

namespace kolvanto::test {

// A pipe whose read end the converter gets as /dev/fd/N, as the shell's <(...) hands it over:
// the bytes are in it and its write end is closed, so it can be read to its end exactly once.
class FilledPipe {
public:
    explicit FilledPipe(const std::string& bytes)
    {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        m_read = ends[0];
        EXPECT_LT(bytes.size(), 4096u) << "must fit into the pipe without a reader";
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
    }
    ~FilledPipe() { ::close(m_read); }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    int descriptor() const { return m_read; }
    std::string path() const { return "/dev/fd/" + std::to_string(m_read); }

private:
    int m_read = -1;
};

// Standard input taken from a pipe for as long as the object lives.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const FilledPipe& pipe) : m_saved(::dup(STDIN_FILENO))
    {
        EXPECT_EQ(::dup2(pipe.descriptor(), STDIN_FILENO), STDIN_FILENO);
    }
    ~StandardInputFrom()
    {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int m_saved;
};

} // namespace kolvanto::test

namespace kolvanto::cli {
namespace {

namespace fs = std::filesystem;
using test::CliBench;
using test::crlfLines;
using test::exampleLog;
using test::FilledPipe;
using test::readBytes;
using test::sentence;
using test::writeBytes;

// A log comes from a regular file, a FIFO (a pipeline's <(...)) or standard input for "-", with
// the same result; another device file is refused with the cannot-open message before it is read,
// since one like /dev/zero never ends.
TEST(OddInput, LogsFromPipesAndStandardInputDevicesRefused)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const auto fromFile = bench.callGerman({"-f", "csv", log});
    ASSERT_EQ(fromFile.status, exit_status::kOk);

    const FilledPipe fifo(crlfLines(exampleLog()));
    const auto fromFifo = bench.callGerman({"-f", "csv", fifo.path()});
    EXPECT_EQ(fromFifo.status, exit_status::kOk) << fromFifo.err;
    EXPECT_EQ(fromFifo.out, fromFile.out);

    const FilledPipe input(crlfLines(exampleLog()));
    {
        const test::StandardInputFrom redirected(input);
        const auto fromStdin = bench.callGerman({"-f", "csv", "-"});
        EXPECT_EQ(fromStdin.status, exit_status::kOk) << fromStdin.err;
        EXPECT_EQ(fromStdin.out, fromFile.out);
    }

    std::vector<std::string> devices = {"/dev/null"};
    if (::geteuid() == 0) {
        // An endless device of the test's own: if it were read, it would not end.
        const fs::path zero = bench.folder / "zero";
        ASSERT_EQ(::mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
        devices.push_back(zero.string());
    }
    for (const std::string& device : devices) {
        SCOPED_TRACE(device);
        const auto refused = bench.callGerman({device});
        EXPECT_EQ(refused.status, exit_status::kNoInput);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "Datei " + device + " kann nicht geöffnet werden\n");
    }
}

// A log cut short (or emptied) after it was opened: the lines read so far stay as they were
// read and the log then ends. A mapped file lost its pages here and the next access ended the
// converter with a bus error.
TEST(OddInput, ALogThatShrinksEndsWithoutACrash)
{
    test::TempFolder folder;
    const fs::path path = folder / "shrinking.nmea";
    const std::vector<std::string> example = exampleLog();
    std::string bytes;
    while (bytes.size() < (4u << 20))
        bytes += crlfLines(example);
    writeBytes(path, bytes);
    LogFile log(path);
    const std::string first(log.line(0));
    fs::resize_file(path, 0);
    EXPECT_EQ(first, example[0]);
    int lines = 0;
    while (log.hasLine(lines))
        ++lines;
    EXPECT_GT(lines, 0);
    EXPECT_LT(static_cast<std::size_t>(lines), bytes.size() / example[0].size());
}

// The log read a block at a time gives the lines the window's splitting gives: CR LF, lone CR
// and lone LF, a CR LF split by the end of the first block, empty lines, a line longer than a
// block and a last line without a break; the line before the one read is still there.
TEST(OddInput, LinesAcrossBlocksAsTheWindowSplitsThem)
{
    const std::size_t blockSize = BlockReader::kBlockSize;
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    std::string bytes;
    for (int i = 0; bytes.size() < blockSize - 200; ++i)
        bytes += std::string(static_cast<std::size_t>(i * 37 % 90), static_cast<char>('a' + i % 26)) + breaks[i % 3];
    bytes += std::string(blockSize - 1 - bytes.size(), 'x') + "\r\n";
    for (int i = 0; i < 5000; ++i)
        bytes += std::string(static_cast<std::size_t>(i * 53 % 120), '$') + breaks[i % 3];
    bytes += std::string(3 * blockSize, 'L') + "\r\r\n\n" + "last line";
    test::TempFolder folder;
    const fs::path path = folder / "breaks.nmea";
    writeBytes(path, bytes);

    const std::vector<std::string_view> expected = route::splitLines(bytes);
    LogFile log(path);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::size_t index = 0;
        for (; log.hasLine(static_cast<int>(index)); ++index) {
            ASSERT_LT(index, expected.size());
            ASSERT_EQ(log.line(static_cast<int>(index)), expected[index]) << "line " << index;
            // A run goes back one line: the line before is kept when the next block is read.
            if (index > 0) {
                const std::optional<core::LogLine> before = log.lineIfPresent(static_cast<int>(index) - 1);
                ASSERT_TRUE(before.has_value()) << "line " << index - 1;
                ASSERT_EQ(before->text(), expected[index - 1]) << "line " << index - 1;
            }
        }
        EXPECT_EQ(index, expected.size());
        log.rewind();
    }
}

// The blocks are read ahead on a thread of their own: a log left or rewound while that thread
// waits with blocks to hand over gives the same lines again from its start, whether rewound in
// its first block (as the GNSS reading's look for a VTG sentence mostly ends) or further on, and
// one left after its first line ends without waiting for the rest.
TEST(OddInput, ALogRewoundOrLeftMidwayWhileReadAhead)
{
    test::TempFolder folder;
    const fs::path path = folder / "long.nmea";
    const std::vector<std::string> example = exampleLog();
    std::string bytes;
    while (bytes.size() < 40 * BlockReader::kBlockSize)
        bytes += crlfLines(example);
    writeBytes(path, bytes);
    const std::vector<std::string_view> expected = route::splitLines(bytes);
    const int middle = static_cast<int>(expected.size() / 2);

    for (const int rewoundAt : {5, middle}) {
        SCOPED_TRACE(rewoundAt);
        LogFile log(path);
        ASSERT_TRUE(log.hasLine(rewoundAt));
        EXPECT_EQ(log.line(rewoundAt), expected[static_cast<std::size_t>(rewoundAt)]);
        log.rewind();
        int lines = 0;
        for (; log.hasLine(lines); ++lines)
            ASSERT_EQ(log.line(lines), expected[static_cast<std::size_t>(lines)]) << "line " << lines;
        EXPECT_EQ(static_cast<std::size_t>(lines), expected.size());
    }

    for (int left = 0; left < 20; ++left) {
        LogFile early(path);
        EXPECT_EQ(early.line(0), expected[0]);
    }
}

// A line of 100 MB with no break after a log's worth of lines is a damaged line like any other:
// it is not held whole, so the run ends as without it, within an address space of 96 MiB beyond
// what the test process had: a reader that takes memory by the size of the line fails here.
// The address-space limit this needs cannot be set under the sanitizers, which reserve their
// shadow memory up front.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(OddInput, AHugeLineTakesNoMoreMemoryThanAShortOne)
{
    CliBench bench;
    std::string bytes = crlfLines(exampleLog());
    bytes += std::string(100u << 20, 'A');
    const std::string log = bench.logBytes("huge-line.nmea", bytes);
    bytes = std::string();
    const fs::path route = bench.folder / "route.csv";
    const std::string expected = bench.callGerman({"-f", "csv", bench.log("example.nmea", exampleLog())}).out;
    // In a child process: 0 for the route of the lines before, 1 for another end, 3 for memory
    // running out.
    const auto runShortOfMemory = [&] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t allowed = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (96u << 20);
        const struct rlimit limit {
            allowed, allowed
        };
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            const auto result = bench.callGerman({"-f", "csv", "-o", route.string(), log});
            std::_Exit(result.status == exit_status::kOk && readBytes(route) == expected ? 0 : 1);
        } catch (const std::bad_alloc&) {
            std::_Exit(3);
        }
    };
    EXPECT_EXIT(runShortOfMemory(), ::testing::ExitedWithCode(0), "");
}
#endif

// A line longer than BlockReader::kLongestLine comes as its first kLongestLine bytes and the cut
// mark, which no sentence ends in; the lines after it are as they were, whichever way it ends: a
// line break of any kind, a CR LF split between two reads, or the end of the log.
TEST(OddInput, ALineLongerThanTheLongestIsCutShort)
{
    const std::size_t longest = BlockReader::kLongestLine;
    // The first reads after the cut end here (see BlockReader::cutLongLine): a CR there waits for
    // the next read to see whether an LF follows.
    const std::size_t firstBlock = 2 * longest;
    const std::size_t readEnd = firstBlock + (firstBlock - longest - 1);
    struct Row {
        const char* name;
        std::size_t length; // of the long line, the first of the log
        std::string lineBreak;
    };
    const Row rows[] = {
        {"just the longest", longest, "\r\n"},
        {"one longer, LF", longest + 1, "\n"},
        {"cut in a block that holds its end", longest + 5000, "\r\n"},
        {"read past, CR LF", 3 * longest + 17, "\r\n"},
        {"read past, lone CR", 3 * longest + 17, "\r"},
        {"CR the last byte of a read, LF in the next", readEnd - 1, "\r\n"},
        {"CR the last byte of a read, no LF", readEnd - 1, "\r"},
        {"to the end of the log", 5 * longest, ""},
    };
    test::TempFolder folder;
    const fs::path path = folder / "long.nmea";
    const std::vector<std::string> example = exampleLog();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes(row.length, '$');
        bytes += row.lineBreak;
        if (!row.lineBreak.empty())
            bytes += crlfLines(example);
        writeBytes(path, bytes);
        LogFile log(path);
        ASSERT_TRUE(log.hasLine(0));
        if (row.length <= longest) {
            EXPECT_EQ(log.line(0).size(), row.length);
        } else {
            const std::string_view cut = log.line(0);
            ASSERT_EQ(cut.size(), longest + 1);
            EXPECT_EQ(cut.find_first_not_of('$'), longest);
            EXPECT_EQ(cut.back(), BlockReader::kCutMark);
        }
        std::vector<std::string> after;
        for (int index = 1; log.hasLine(index); ++index)
            after.emplace_back(log.line(index));
        EXPECT_EQ(after, row.lineBreak.empty() ? std::vector<std::string>{} : example);
    }
}

// A report shows at most the first 1,000 characters of its line, followed by "…", so that a
// damaged line of some MiB does not go to standard error whole.
TEST(OddInput, AReportShowsTheStartOfALongLine)
{
    CliBench bench;
    const std::vector<std::string> example = exampleLog();
    const std::string longGga = "$GPGGA,123519," + std::string(3u << 20, '7') + "*47";
    const std::string shortGga = "$GPGGA,123519," + std::string(983, '7') + "*47"; // just 1,000 characters
    const std::string log = bench.log("long.nmea", {example[0], example[1], longGga, shortGga, example[2], example[3]});
    const auto result = bench.callGerman({"-f", "csv", "--set", "Debug.ShowError=1", log});
    EXPECT_EQ(result.status, exit_status::kOk) << result.err.substr(0, 2000);
    std::vector<std::string> reports;
    std::istringstream err(result.err);
    for (std::string report; std::getline(err, report);)
        reports.push_back(report);
    const std::string checksum = "Prüfsummenfehler im GGA Datensatz an Position ";
    EXPECT_NE(std::find(reports.begin(), reports.end(), checksum + "2 erkannt\r" + longGga.substr(0, 1000) + "…"),
              reports.end());
    EXPECT_NE(std::find(reports.begin(), reports.end(), checksum + "3 erkannt\r" + shortGga), reports.end());
    for (const std::string& report : reports)
        EXPECT_LT(report.size(), 1100u);
}

// Standard input and FIFOs are read as they come when the run reads the log once: no copy in the
// temporary folder, which here does not exist. The GNSS reading, which looks through the log for a
// VTG sentence first, needs the copy; when it cannot be made, the message says where and why.
TEST(OddInput, StreamsAreCopiedOnlyForTheGnssReading)
{
    CliBench bench;
    const std::string expected = bench.callGerman({"-f", "csv", bench.log("example.nmea", exampleLog())}).out;
    const char* const saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved != nullptr ? saved : "";
    const std::string missing = (bench.folder / "fehlt").string();
    ::setenv("TMPDIR", missing.c_str(), 1);

    const FilledPipe fifo(crlfLines(exampleLog()));
    const auto streamed = bench.callGerman({"-f", "csv", fifo.path()});
    EXPECT_EQ(streamed.status, exit_status::kOk) << streamed.err;
    EXPECT_EQ(streamed.out, expected);
    const FilledPipe input(crlfLines(exampleLog()));
    {
        const test::StandardInputFrom redirected(input);
        const auto fromStdin = bench.callGerman({"-f", "csv", "-"});
        EXPECT_EQ(fromStdin.status, exit_status::kOk) << fromStdin.err;
        EXPECT_EQ(fromStdin.out, expected);
    }

    const FilledPipe gnss(crlfLines(exampleLog()));
    const auto copied = bench.callGerman({"-f", "csv", "--gnss", gnss.path()});
    EXPECT_EQ(copied.status, exit_status::kNoInput);
    EXPECT_EQ(copied.err, "Datei " + gnss.path() + ": temporäre Datei in " + missing +
                              " kann nicht angelegt werden (No such file or directory)\n");

    // A listing too long to be held in memory until the run has succeeded is kept there too.
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
        for (const std::string& line : exampleLog())
            lines.push_back(line);
    }
    const auto spooled = bench.callGerman({"-f", "gpx", "--set", "Setup.AGC=1", bench.log("long.nmea", lines)});
    EXPECT_EQ(spooled.status, exit_status::kCantCreate);
    EXPECT_EQ(spooled.out, "");
    EXPECT_EQ(spooled.err, "die Standardausgabe: temporäre Datei in " + missing +
                               " kann nicht angelegt werden (No such file or directory)\n");
    if (saved != nullptr)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// A stream read as it comes can be read again only while the run is in its first block: past it,
// a rewind leaves no lines rather than wrong ones.
TEST(OddInput, AStreamReadOnceEndsWhenRewoundPastItsFirstBlock)
{
    const std::vector<std::string> example = exampleLog();
    std::string bytes;
    while (bytes.size() < 3 * BlockReader::kBlockSize)
        bytes += crlfLines(example);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const ssize_t count = ::write(ends[1], rest.data(), rest.size());
            if (count <= 0)
                break;
            rest.remove_prefix(static_cast<std::size_t>(count));
        }
        ::close(ends[1]);
    });
    {
        LogFile log("/dev/fd/" + std::to_string(ends[0]), LogPasses::One);
        EXPECT_TRUE(log.canReadAgain());
        EXPECT_EQ(log.line(1), example[1]);
        log.rewind();
        EXPECT_EQ(log.line(0), example[0]);
        const int far = static_cast<int>(2 * BlockReader::kBlockSize / example[0].size());
        ASSERT_TRUE(log.hasLine(far));
        EXPECT_FALSE(log.canReadAgain());
        log.rewind();
        EXPECT_FALSE(log.hasLine(0));
    }
    // The rest the log left unread, so that the writer never writes into a closed pipe.
    char unread[4096];
    while (::read(ends[0], unread, sizeof unread) > 0) {
    }
    ::close(ends[0]);
    writer.join();
}

// -d with standard input writes Kolvanto.<extension>, the name GPX gives standard input; it wrote
// "-.csv".
TEST(OddInput, StandardInputIntoAFolderIsNamedKolvanto)
{
    CliBench bench;
    const fs::path out = bench.folder / "out";
    fs::create_directory(out);
    const FilledPipe input(crlfLines(exampleLog()));
    const test::StandardInputFrom redirected(input);
    const auto result = bench.callGerman({"-f", "csv", "-d", out.string(), "-"});
    EXPECT_EQ(result.status, exit_status::kOk) << result.err;
    EXPECT_EQ(test::fileNames(out), std::vector<std::string>{"Kolvanto.csv"});
}

// The text of a malformed number may hold a NUL byte; the message carries all of it.
TEST(OddInput, ANulByteInAConversionErrorIsWrittenWithTheRest)
{
    CliBench bench;
    const std::vector<std::string> example = exampleLog();
    using namespace std::string_literals;
    const std::string badAltitude = sentence("GPGGA,124519,4809.0000,N,01135.0000,E,1,07,1.1,55\0x.8,M,46.9,M,,"s);
    const std::string log = bench.log("nul.nmea", {example[0], example[1], badAltitude, example[3]});
    const auto result = bench.callGerman({log});
    EXPECT_EQ(result.status, exit_status::kConversion);
    EXPECT_EQ(result.err, log + ": '55\0x' ist kein gültiger Integerwert\n"s);
}

// --ini with a stream (<(...), a FIFO) reads the stream, once, to its end: a second reading would
// find nothing, and the defaults would be used without a word.
TEST(OddInput, SettingsFromAStream)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const FilledPipe settings("[Navi]\r\nSys=3\r\n");
    const auto result = bench.callGerman({"--ini", settings.path(), log});
    EXPECT_EQ(result.status, exit_status::kOk) << result.err;
    EXPECT_EQ(result.out, bench.callGerman({"-f", "csv", log}).out);
}

// -o replaces only a regular file: a FIFO or a device at the path is refused with the
// cannot-create message and status 73 and stays as it was; a link, also one to a file that does
// not exist yet, is followed and stays a link; a replaced file keeps its mode, owner and group.
TEST(OddInput, OutputTargets)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const std::string expected = bench.callGerman({log}).out;

    std::vector<fs::path> refused = {bench.folder / "fifo"};
    ASSERT_EQ(::mkfifo(refused[0].c_str(), 0644), 0);
    if (::geteuid() == 0) {
        refused.push_back(bench.folder / "null");
        ASSERT_EQ(::mknod(refused[1].c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    for (const fs::path& target : refused) {
        SCOPED_TRACE(target.string());
        const fs::file_type type = fs::symlink_status(target).type();
        const auto result = bench.callGerman({"-o", target.string(), log});
        EXPECT_EQ(result.status, exit_status::kCantCreate);
        EXPECT_EQ(result.err, "Datei " + target.string() + " kann nicht erstellt werden\n");
        EXPECT_EQ(fs::symlink_status(target).type(), type);
    }

    fs::create_symlink("new.rte", bench.folder / "link.rte");
    EXPECT_EQ(bench.callGerman({"-o", (bench.folder / "link.rte").string(), log}).status, exit_status::kOk);
    EXPECT_TRUE(fs::is_symlink(bench.folder / "link.rte"));
    EXPECT_EQ(readBytes(bench.folder / "new.rte"), expected);

    const fs::path own = bench.folder / "own.rte";
    writeBytes(own, "earlier");
    const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
    ASSERT_EQ(::chown(own.c_str(), owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0600), 0);
    EXPECT_EQ(bench.callGerman({"-o", own.string(), log}).status, exit_status::kOk);
    struct stat status {};
    ASSERT_EQ(::stat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(readBytes(own), expected);
}

} // namespace
} // namespace kolvanto::cli
