#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace kolvanto::cli {
namespace {

namespace fs = std::filesystem;
using test::CliBench;
using test::crlfLines;
using test::exampleLog;
using test::readBytes;
using test::writeBytes;

// Standard input taken from a file for as long as the object lives.
class StandardInputFromFile {
public:
    explicit StandardInputFromFile(const fs::path& path) : m_saved(::dup(STDIN_FILENO))
    {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(file, 0);
        EXPECT_EQ(::dup2(file, STDIN_FILENO), STDIN_FILENO);
        ::close(file);
    }
    ~StandardInputFromFile()
    {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }
    StandardInputFromFile(const StandardInputFromFile&) = delete;
    StandardInputFromFile& operator=(const StandardInputFromFile&) = delete;

private:
    int m_saved;
};

// The log is never an output: -o or -d naming the log itself, by its name, through a link, by a
// second name, or as standard input, is refused with status 73 and a message naming both, before
// anything is written. Of several logs, none is replaced by another's route either.
TEST(OutputGuard, TheLogIsNeverAnOutput)
{
    CliBench bench;
    const std::string bytes = crlfLines(exampleLog());
    const std::string same = bench.logBytes("same.nmea", bytes);
    const std::string t1 = bench.logBytes("t1.rte", bytes);
    fs::create_symlink("same.nmea", bench.folder / "link.csv");
    fs::create_hard_link(same, bench.folder / "second.csv");
    const std::string link = (bench.folder / "link.csv").string();
    const std::string second = (bench.folder / "second.csv").string();
    const std::string folder = bench.folder.path().string();
    const auto refusal = [](const std::string& target, const std::string& log) {
        return "Datei " + target + " ist das Log " + log + " selbst und wird nicht überschrieben\n";
    };
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        {"-o the log", {"-f", "csv", "-o", same, same}, refusal(same, same)},
        {"-d giving the log's name", {"-f", "mn42", "-d", folder, t1}, refusal(folder + "/t1.rte", t1)},
        {"-o a link to the log", {"-f", "csv", "-o", link, same}, refusal(link, same)},
        {"-o a second name of the log", {"-f", "csv", "-o", second, same}, refusal(second, same)},
    };
    const std::vector<std::string> names = bench.folder.fileNames();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = bench.callGerman(row.args);
        EXPECT_EQ(result.status, exit_status::kCantCreate);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readBytes(same), bytes);
        EXPECT_EQ(readBytes(t1), bytes);
        EXPECT_EQ(bench.folder.fileNames(), names) << "nothing written beside the logs";
    }

    {
        SCOPED_TRACE("standard input is the target");
        const StandardInputFromFile input(same);
        const auto result = bench.callGerman({"-f", "csv", "-o", same, "-"});
        EXPECT_EQ(result.status, exit_status::kCantCreate);
        EXPECT_EQ(result.err, "Datei " + same + " ist die Standardeingabe selbst und wird nicht überschrieben\n");
        EXPECT_EQ(readBytes(same), bytes);
    }

    {
        SCOPED_TRACE("one log's route would replace another log");
        const std::string t1Log = bench.logBytes("t1.nmea", bytes);
        const auto result = bench.callGerman({"-f", "mn42", "-d", folder, t1Log, t1});
        EXPECT_EQ(result.status, exit_status::kCantCreate);
        EXPECT_EQ(result.err, refusal(folder + "/t1.rte", t1) + refusal(folder + "/t1.rte", t1));
        EXPECT_EQ(readBytes(t1), bytes);
    }
}

// What the user may not write (access(W_OK): no write permission, while root may write any file
// but one on a read-only file system) is not replaced by -o or -d, even where the folder would
// allow it: status 73 and a message, the file as it was. Run as root, the refusal is checked in a
// child process that has become the user nobody; root itself replaces the file, as access() says.
TEST(OutputGuard, AFileTheUserMayNotWriteIsKept)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    const fs::path folder = bench.folder / "routes";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all); // anyone may replace files here
    fs::permissions(bench.folder.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const fs::path readOnly = folder / "example.csv";
    writeBytes(readOnly, "geschützt");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(readOnly.c_str(), 65534, 65534), 0);
    }
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string expectedErr = "Datei " + readOnly.string() + " ist schreibgeschützt und wird nicht ersetzt\n";

    // In the child: 0 when both calls were refused as they should be and the file is unchanged.
    const auto refuseAsUser = [&] {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 10;
        const auto byName = bench.callGerman({"-f", "csv", "-o", readOnly.string(), log});
        const auto byFolder = bench.callGerman({"-f", "csv", "-d", folder.string(), log});
        if (byName.status != exit_status::kCantCreate || byFolder.status != exit_status::kCantCreate)
            return 11;
        if (byName.err != expectedErr || byFolder.err != expectedErr)
            return 12;
        return readBytes(readOnly) == "geschützt" && test::fileNames(folder).size() == 1 ? 0 : 13;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(refuseAsUser());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no user change, 11: status, 12: message, 13: file changed";

    if (root) {
        const auto replaced = bench.callGerman({"-f", "csv", "-o", readOnly.string(), log});
        EXPECT_EQ(replaced.status, exit_status::kOk) << replaced.err;
        EXPECT_EQ(readBytes(readOnly), bench.callGerman({"-f", "csv", log}).out);
    }
}

// kill -9 of the converter while -o is being written leaves no file beside the target, and the
// earlier file as it was. The child kills itself once its output passes 1 MiB: a file size limit
// whose signal it answers with SIGKILL, so the moment is the same on every machine.
void killSelf(int)
{
    ::kill(::getpid(), SIGKILL);
}

TEST(OutputGuard, KillNineDuringOutputLeavesNothing)
{
    CliBench bench;
    std::vector<std::string> lines;
    for (int i = 0; i < 12000; ++i) {
        for (const std::string& line : exampleLog())
            lines.push_back(line);
    }
    const std::string log = bench.log("long.nmea", lines);
    const std::vector<std::string> args = {
        "-f", "csv", "--set", "Setup.AGC=1", "-o", (bench.folder / "route.csv").string(), log};
    ASSERT_EQ(bench.callGerman(args).status, exit_status::kOk);
    ASSERT_GT(fs::file_size(bench.folder / "route.csv"), 2u << 20) << "the output must outgrow the limit";
    writeBytes(bench.folder / "route.csv", "alte Route");
    const std::vector<std::string> before = bench.folder.fileNames();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, killSelf);
        const struct rlimit limit {
            1u << 20, 1u << 20
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bench.callGerman(args);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(bench.folder.fileNames(), before);
    EXPECT_EQ(readBytes(bench.folder / "route.csv"), "alte Route");
}

// Clear words for odd targets: an empty -o or -d is a usage error, not a file without a name.
TEST(OutputGuard, AnEmptyTargetIsAUsageError)
{
    CliBench bench;
    const std::string log = bench.log("example.nmea", exampleLog());
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    const Row rows[] = {
        {{"-o", "", log}, "die Option -o erwartet einen Dateinamen, nicht ''"},
        {{"-d", "", log}, "die Option -d erwartet einen Ordner, nicht ''"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const auto result = bench.callGerman(row.args);
        EXPECT_EQ(result.status, exit_status::kUsage);
        EXPECT_EQ(result.err, "kolvanto-cli: " + row.message +
                                  "\nAufruf: kolvanto-cli [OPTIONEN] LOGDATEI... (mehr mit "
                                  "--help)\n");
    }
}

} // namespace
} // namespace kolvanto::cli
