// Saving never destroys the file it replaces; backups keep the previous content.
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/FileSystem.h"

#include "support/ForkedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(BackupPath, ReplacesTheFileNamesExtension)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/a/x.webl", "/a/x.bak"},
        {"/a/x", "/a/x.bak"},
        {"/a.dir/x", "/a.dir/x.bak"},        // a dot in the folder is no extension
        {"/a/x.tar.gz", "/a/x.tar.bak"},     // only the last dot counts
        {"/a/.hidden", "/a/.bak"},
        {"x.webl", "x.bak"},
    };
    for (const auto& [path, backup] : cases) EXPECT_EQ(BackupPathFor(path), backup) << path;
}

TEST(SaveFileBytes, ReplacesContentAndKeepsPermissions)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    SaveFileBytes(path, "new\r\n");
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SaveFileBytes, FailureLeavesTheOldFileIntact)
{
    TTempDir dir;
    const std::string readOnly = dir.File("ro.webl");
    WriteBytes(readOnly, "precious");
    ::chmod(readOnly.c_str(), 0444);
    try {
        SaveFileBytes(readOnly, "overwritten");
        FAIL() << "a read-only file was replaced";
    } catch (const EQuillrunError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + readOnly);
    }
    EXPECT_EQ(ReadBytes(readOnly), "precious");

    const std::string missingFolder = dir.File("missing/x.webl");
    EXPECT_THROW(SaveFileBytes(missingFolder, "x"), EQuillrunError);
    EXPECT_THROW(SaveFileBytes(dir.Path(), "x"), EQuillrunError); // a folder is never replaced

    // No temporary file is left behind by the failed saves.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SaveFileBytes, WritesThroughASymbolicLink)
{
    TTempDir dir;
    const std::string target = dir.File("real.webl");
    const std::string link = dir.File("link.webl");
    WriteBytes(target, "old");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    SaveFileBytes(link, "new");
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(MakeBackup, KeepsThePreviousContentWhileTheFileStays)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    const std::string backup = BackupPathFor(path);
    WriteBytes(backup, "older backup");
    WriteBytes(path, "first");
    MakeBackup(path, backup);
    EXPECT_EQ(ReadBytes(backup), "first");
    EXPECT_EQ(ReadBytes(path), "first");
    SaveFileBytes(path, "second");
    EXPECT_EQ(ReadBytes(backup), "first"); // the save replaced the file, not the backup
    EXPECT_EQ(ReadBytes(path), "second");

    // A file named like its own backup is left alone.
    const std::string bak = dir.File("y.bak");
    WriteBytes(bak, "keep");
    MakeBackup(bak, BackupPathFor(bak));
    EXPECT_EQ(ReadBytes(bak), "keep");
}

TEST(ReadFileBytes, ReportsTheMissingFile)
{
    TTempDir dir;
    const std::string path = dir.File("none.webl");
    try {
        ReadFileBytes(path);
        FAIL();
    } catch (const EQuillrunError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
    EXPECT_THROW(ReadFileBytes(dir.Path()), EQuillrunError);
}

// Only regular files are read, and nothing else is waited on: a FIFO (even with a writer
// holding bytes in it), a device that never ends, a socket, a folder.
TEST(ReadFileBytes, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    TTempDir dir;
    const std::string fifo = dir.File("pipe.webl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "fifo", 4), 4);
    const std::string socketPath = dir.File("socket.webl");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::vector<std::string> paths{fifo, "/dev/zero", socketPath, dir.Path()};
    // In a child with an alarm clock: a read that waits ends the child, not the test run.
    const std::string messages = InChild({}, [&] {
        ::alarm(10);
        std::string all;
        for (const std::string& path : paths) {
            try {
                ReadFileBytes(path);
                all += path + " was read|";
            } catch (const EQuillrunError& e) {
                all += std::string(e.what()) + "|";
            }
        }
        return all;
    });
    std::string expected;
    for (const std::string& path : paths) expected += "Cannot open file " + path + "\nNot a regular file.|";
    EXPECT_EQ(messages, expected);
    char buffer[8];
    EXPECT_EQ(::read(writer, buffer, sizeof buffer), 4) << "the FIFO was read from";
    ::close(writer);
    ::close(sock);
}

} // namespace
