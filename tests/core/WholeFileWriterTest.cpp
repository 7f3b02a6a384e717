#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/WholeFileWriter.h"

namespace kolvanto::test {

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class WriterFolder {
public:
    WriterFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("kolvanto-writer-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~WriterFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    WriterFolder(const WriterFolder&) = delete;
    WriterFolder& operator=(const WriterFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace kolvanto::test

namespace kolvanto::core {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;
using test::WriterFolder;

// A device, FIFO, socket, folder or endless link at the target is no file to replace: the writer
// stays closed, nothing is written, and the thing at the path is what it was. A device node here
// is a null device of the test's own (only root may make one), so that a fault cannot hit /dev/null.
TEST(WholeFileWriter, OnlyARegularFileIsReplaced)
{
    WriterFolder folder;
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path socketPath = folder / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const fs::path directory = folder / "folder";
    fs::create_directory(directory);
    const fs::path loop = folder / "loop";
    fs::create_symlink("loop", loop);
    const fs::path linkToFifo = folder / "link-to-fifo";
    fs::create_symlink("fifo", linkToFifo);
    std::vector<fs::path> targets = {fifo, socketPath, directory, loop, linkToFifo};
    if (::geteuid() == 0) {
        const fs::path device = folder / "null";
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        targets.push_back(device);
    }
    const std::vector<std::string> before = folder.names();

    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.filename().string());
        const fs::file_type type = fs::symlink_status(target).type();
        {
            WholeFileWriter writer(target);
            EXPECT_FALSE(writer.isOpen());
            EXPECT_FALSE(writer.write("route\r\n"));
            EXPECT_FALSE(writer.commit());
        }
        EXPECT_FALSE(writeWholeFile(target, "route\r\n", ReadOnlyTarget::Keep));
        EXPECT_EQ(fs::symlink_status(target).type(), type);
        EXPECT_EQ(folder.names(), before) << "nothing added, nothing left behind";
    }
    ::close(listener);
}

// Both kinds of temporary file: without a name until the end, and (for a file system without such
// files) with a hidden name from the start.
class TemporaryKinds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { useNamedTemporaryFiles(GetParam()); }
    void TearDown() override { useNamedTemporaryFiles(false); }
};

INSTANTIATE_TEST_SUITE_P(WholeFileWriter, TemporaryKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& kind) { return kind.param ? "Named" : "Unnamed"; });

// A link is followed to the file it names, also when that file does not exist yet, and through a
// chain of links: every link stays a link. A new file gets the bits the umask allows.
TEST_P(TemporaryKinds, LinksAreFollowedToTheFileTheyName)
{
    WriterFolder folder;
    fs::create_directory(folder / "real");
    fs::create_symlink("real/route.rte", folder / "dangling");
    fs::create_symlink("dangling", folder / "chain");
    writeFile(folder / "real" / "old.rte", "old");
    fs::create_symlink(folder / "real" / "old.rte", folder / "absolute");

    ASSERT_TRUE(writeWholeFile(folder / "chain", "new route"));
    EXPECT_TRUE(fs::is_symlink(folder / "chain"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
    EXPECT_EQ(readFile(folder / "real" / "route.rte"), "new route");
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat created {};
    ASSERT_EQ(::stat((folder / "real" / "route.rte").c_str(), &created), 0);
    EXPECT_EQ(created.st_mode & 07777, 0666 & ~mask);

    ASSERT_TRUE(writeWholeFile(folder / "absolute", "replaced"));
    EXPECT_TRUE(fs::is_symlink(folder / "absolute"));
    EXPECT_EQ(readFile(folder / "real" / "old.rte"), "replaced");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"absolute", "chain", "dangling", "real"}));
}

// A replaced file keeps its permission bits, owner and group: a private file of another user does
// not become a file of root's that everyone may read. Only root may give a file to another user.
TEST_P(TemporaryKinds, AReplacedFileKeepsModeOwnerAndGroup)
{
    WriterFolder folder;
    const fs::path target = folder / "private.rte";
    writeFile(target, "secret");
    const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    ASSERT_EQ(::chown(target.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);

    ASSERT_TRUE(writeWholeFile(target, "new secret"));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(readFile(target), "new secret");
}

// Interrupted in the middle of a write (Ctrl-C, kill, a reader gone from the pipe), a program that
// asked for it removes its temporary file, keeps the old one and ends with 128 + the signal.
TEST_P(TemporaryKinds, ASignalRemovesTheTemporaryFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) {
        SCOPED_TRACE(signal);
        WriterFolder folder;
        const fs::path target = folder / "route.rte";
        writeFile(target, "old route");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            removeTemporaryFilesOnSignals();
            WholeFileWriter writer(target);
            // More than one buffer, so that bytes are on the disk already.
            const bool written = writer.write(std::string(1 << 20, 'x'));
            ::kill(::getpid(), signal);
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without cleaning up";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"route.rte"});
        EXPECT_EQ(readFile(target), "old route");
    }
}

// Killed where it cannot clean up (kill -9) while the bytes are on their way to the disk, a writer
// leaves no file: its temporary file has no name yet. The old file is as it was.
TEST(WholeFileWriter, KillNineLeavesNothingBehind)
{
    WriterFolder folder;
    const fs::path target = folder / "route.rte";
    writeFile(target, "old route");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        removeTemporaryFilesOnSignals();
        WholeFileWriter writer(target);
        (void)writer.write(std::string(4 << 20, 'x'));
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"route.rte"});
    EXPECT_EQ(readFile(target), "old route");
}

// A hidden name that happens to be taken when the complete file gets its name is left alone.
TEST(WholeFileWriter, ManyWritersOfOneTargetLeaveOneFile)
{
    WriterFolder folder;
    const fs::path target = folder / "route.rte";
    std::vector<std::unique_ptr<WholeFileWriter>> writers;
    for (int i = 0; i < 20; ++i) {
        writers.push_back(std::make_unique<WholeFileWriter>(target));
        ASSERT_TRUE(writers.back()->write("route " + std::to_string(i)));
    }
    for (auto& writer : writers)
        EXPECT_TRUE(writer->commit());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"route.rte"});
    EXPECT_EQ(readFile(target), "route 19");
}

} // namespace
} // namespace kolvanto::core
