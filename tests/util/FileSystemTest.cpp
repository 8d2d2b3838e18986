// Saving never destroys the file it replaces; backups keep the previous content.
#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/FileSystem.h"

#include "support/ForkedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) ADD_FAILURE() << "no file " << path;
    return st;
}

struct stat LStatOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) ADD_FAILURE() << "nothing at " << path;
    return st;
}

// The names in a folder, sorted: leftovers of a save show up here.
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
    return names;
}

// The message of the EQuillrunError a save raised, empty when it succeeded.
std::string SaveError(const std::string& path, std::string_view bytes, const std::string& backup = std::string())
{
    try {
        SaveFileBytes(path, bytes, backup);
        return std::string();
    } catch (const EQuillrunError& e) {
        return e.what();
    }
}

// A failed save must keep the old content somewhere: in the file itself, or in the copy the
// third line of its message names. The first line is always "Cannot create file <path>",
// the second the reason (given, it must be that one).
void ExpectOldContentRecoverable(const std::string& message, const std::string& path, const std::string& old,
                                 const std::string& reason = std::string())
{
    const auto lineEnd = message.find('\n');
    EXPECT_EQ(message.substr(0, lineEnd), "Cannot create file " + path);
    ASSERT_NE(lineEnd, std::string::npos) << "no reason given: " << message;
    const auto reasonEnd = message.find('\n', lineEnd + 1);
    const std::string given = message.substr(lineEnd + 1, reasonEnd == std::string::npos ? std::string::npos : reasonEnd - lineEnd - 1);
    EXPECT_FALSE(given.empty()) << message;
    if (!reason.empty()) {
        EXPECT_EQ(given, reason) << message;
    }
    if (reasonEnd == std::string::npos) {
        EXPECT_EQ(ReadBytes(path), old) << "the old file was not left as it was";
        return;
    }
    const std::string lead = "\nThe previous content is kept in ";
    ASSERT_EQ(message.compare(reasonEnd, lead.size(), lead), 0) << message;
    EXPECT_EQ(ReadBytes(message.substr(reasonEnd + lead.size())), old) << message;
}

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

// Content given in pieces lands whole, by rename and in place (a file with a second name),
// also when it is shorter than the old; a source that fails midway, by refusing or by
// throwing, leaves the old file as it was and no stray file behind.
TEST(SaveFilePieces, WritesEveryPieceOrLeavesTheOldFile)
{
    std::string big;
    for (int i = 0; big.size() < (3u << 20); ++i) big += "line " + std::to_string(i) + "\n";
    const auto pieces = [&big](size_t size, int failAt, bool throws) -> TBytePieces {
        return [&big, size, failAt, throws](const std::function<bool(std::string_view)>& put) {
            int n = 0;
            for (size_t at = 0; at < big.size(); at += size, ++n) {
                if (n == failAt) {
                    if (throws) throw EQuillrunError("Cannot read the scratch file");
                    return false;
                }
                if (!put(std::string_view(big).substr(at, size))) return false;
            }
            return true;
        };
    };
    struct TCase {
        const char* name;
        bool secondName; // a hard link makes the save write in place
        size_t pieceSize;
        int failAt;      // the piece at which the source fails; -1 for none
        bool throws;
    };
    const TCase cases[] = {
        {"renamed", false, 1 << 20, -1, false},
        {"in_place", true, 1 << 20, -1, false},
        {"in_place_small_pieces", true, 4093, -1, false},
        {"renamed_source_refuses", false, 1 << 20, 2, false},
        {"in_place_source_refuses", true, 1 << 20, 2, false},
        {"renamed_source_throws", false, 1 << 20, 1, true},
        {"in_place_source_throws", true, 1 << 20, 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string path = dir.File("log.txt");
        const std::string old = std::string(5 << 20, 'o'); // longer than the new content
        WriteBytes(path, old);
        std::set<std::string> names {"log.txt"};
        if (c.secondName) {
            ASSERT_EQ(::link(path.c_str(), dir.File("other.txt").c_str()), 0);
            names.insert("other.txt");
        }
        try {
            SaveFilePieces(path, pieces(c.pieceSize, c.failAt, c.throws));
            EXPECT_LT(c.failAt, 0) << "a failed source was reported as saved";
            EXPECT_TRUE(ReadBytes(path) == big) << "the saved file is not the pieces joined";
        } catch (const EQuillrunError& e) {
            EXPECT_GE(c.failAt, 0) << e.what();
            ExpectOldContentRecoverable(e.what(), path, old);
        }
        EXPECT_EQ(Entries(dir.Path()), names);
    }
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
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + readOnly + "\nThe file is read-only.");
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

// A save in a forked child (as nobody when asked and possible, with a file-size limit when
// given), with its own private state folder; returns SaveError's answer, followed by the
// names of any private copy the save left in that folder.
std::string SaveInChild(bool asNobody, const std::string& path, const std::string& bytes,
                        const std::string& backup = std::string(), rlim_t fileSizeLimit = RLIM_INFINITY)
{
    TTempDir state;
    if (asNobody && CanSwitchToNobody()) (void)::chown(state.Path().c_str(), NobodyUid, NobodyGid);
    TChildSetup setup;
    setup.asNobody = asNobody && CanSwitchToNobody();
    setup.fileSizeLimit = fileSizeLimit;
    std::string result = InChild(setup, [&] {
        ::setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
        return SaveError(path, bytes, backup);
    });
    for (const std::string& left : Entries(state.File("Quillrun"))) result += " [left behind: " + left + "]";
    return result;
}

// Saving keeps what makes the file the user's: its inode (every hard link shows the new
// text), its symbolic link, its mode; and it works where no new file can be made next to it.
TEST(SaveFileBytes, KeepsTheFilesIdentity)
{
    struct TCase {
        const char* name;
        std::function<std::string(const TTempDir&)> setup; // makes the old file; the path to save
        std::function<void(const TTempDir&, const std::string& path, const struct stat& before)> check;
        bool asNobody = false; // saved by a user who cannot write the folder (root switches to nobody)
        std::string backup;    // a backup name inside the test folder
    };
    const std::string longName(255, 'n');
    const TCase cases[] = {
        {"hard_link",
         [](const TTempDir& d) {
             WriteBytes(d.File("a.webl"), "old");
             EXPECT_EQ(::link(d.File("a.webl").c_str(), d.File("b.webl").c_str()), 0);
             return d.File("a.webl");
         },
         [](const TTempDir& d, const std::string& path, const struct stat& before) {
             EXPECT_EQ(StatOf(path).st_ino, before.st_ino);
             EXPECT_EQ(StatOf(d.File("b.webl")).st_ino, before.st_ino);
             EXPECT_EQ(StatOf(path).st_nlink, 2u);
             EXPECT_EQ(ReadBytes(d.File("b.webl")), "new text");
             EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"a.webl", "b.webl"}));
         },
         false, ""},
        {"hard_link_with_backup",
         [](const TTempDir& d) {
             WriteBytes(d.File("a.webl"), "old");
             EXPECT_EQ(::link(d.File("a.webl").c_str(), d.File("b.webl").c_str()), 0);
             return d.File("a.webl");
         },
         [](const TTempDir& d, const std::string& path, const struct stat& before) {
             EXPECT_EQ(StatOf(path).st_ino, before.st_ino);
             EXPECT_EQ(ReadBytes(d.File("b.webl")), "new text");
             EXPECT_EQ(ReadBytes(d.File("a.bak")), "old"); // a real copy: the in-place write missed it
             EXPECT_NE(StatOf(d.File("a.bak")).st_ino, before.st_ino);
             EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"a.bak", "a.webl", "b.webl"}));
         },
         false, "a.bak"},
        {"older_hard_link_backup_is_replaced",
         [](const TTempDir& d) {
             WriteBytes(d.File("a.webl"), "old");
             EXPECT_EQ(::link(d.File("a.webl").c_str(), d.File("a.bak").c_str()), 0);
             return d.File("a.webl");
         },
         [](const TTempDir& d, const std::string& path, const struct stat&) {
             EXPECT_EQ(ReadBytes(d.File("a.bak")), "old");
             EXPECT_EQ(StatOf(path).st_nlink, 1u);
             EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"a.bak", "a.webl"}));
         },
         false, "a.bak"},
        {"read_only_folder",
         [](const TTempDir& d) {
             const std::string folder = d.File("ro");
             EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
             WriteBytes(folder + "/x.webl", "old");
             ::chmod((folder + "/x.webl").c_str(), 0644);
             if (CanSwitchToNobody()) {
                 EXPECT_EQ(::chown((folder + "/x.webl").c_str(), NobodyUid, NobodyGid), 0);
             }
             ::chmod(folder.c_str(), 0555);
             return folder + "/x.webl";
         },
         [](const TTempDir& d, const std::string& path, const struct stat& before) {
             EXPECT_EQ(StatOf(path).st_ino, before.st_ino);
             EXPECT_EQ(StatOf(path).st_mode & 07777, 0644u);
             EXPECT_EQ(Entries(d.File("ro")), (std::set<std::string>{"x.webl"}));
             ::chmod(d.File("ro").c_str(), 0755);
         },
         true, ""},
        {"name_of_255_bytes",
         [longName](const TTempDir& d) {
             WriteBytes(d.File(longName), "old");
             return d.File(longName);
         },
         [longName](const TTempDir& d, const std::string&, const struct stat&) {
             EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{longName}));
         },
         false, ""},
        {"name_of_244_bytes",
         [](const TTempDir& d) { return d.File(std::string(244, 'm')); },
         [](const TTempDir& d, const std::string&, const struct stat&) {
             EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{std::string(244, 'm')}));
         },
         false, ""},
        {"name_of_243_bytes",
         [](const TTempDir& d) {
             WriteBytes(d.File(std::string(243, 'k')), "old");
             return d.File(std::string(243, 'k'));
         },
         [](const TTempDir& d, const std::string&, const struct stat&) {
             EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{std::string(243, 'k')}));
         },
         false, ""},
        {"dangling_link",
         [](const TTempDir& d) {
             EXPECT_EQ(::symlink(d.File("target.webl").c_str(), d.File("link.webl").c_str()), 0);
             return d.File("link.webl");
         },
         [](const TTempDir& d, const std::string& path, const struct stat&) {
             EXPECT_TRUE(S_ISLNK(LStatOf(path).st_mode)) << "the link was replaced";
             EXPECT_TRUE(S_ISREG(LStatOf(d.File("target.webl")).st_mode));
             EXPECT_EQ(ReadBytes(d.File("target.webl")), "new text");
         },
         false, ""},
        {"dangling_relative_link_chain",
         [](const TTempDir& d) {
             EXPECT_EQ(::mkdir(d.File("sub").c_str(), 0755), 0);
             EXPECT_EQ(::symlink("sub/second", d.File("first").c_str()), 0);
             EXPECT_EQ(::symlink("../target.webl", d.File("sub/second").c_str()), 0);
             return d.File("first");
         },
         [](const TTempDir& d, const std::string& path, const struct stat&) {
             EXPECT_TRUE(S_ISLNK(LStatOf(path).st_mode));
             EXPECT_TRUE(S_ISLNK(LStatOf(d.File("sub/second")).st_mode));
             EXPECT_EQ(ReadBytes(d.File("target.webl")), "new text");
             EXPECT_EQ(Entries(d.Path()), (std::set<std::string>{"first", "sub", "target.webl"}));
         },
         false, ""},
        {"link_to_hard_linked_file",
         [](const TTempDir& d) {
             WriteBytes(d.File("a.webl"), "old");
             EXPECT_EQ(::link(d.File("a.webl").c_str(), d.File("b.webl").c_str()), 0);
             EXPECT_EQ(::symlink("a.webl", d.File("link.webl").c_str()), 0);
             return d.File("link.webl");
         },
         [](const TTempDir& d, const std::string& path, const struct stat& before) {
             EXPECT_TRUE(S_ISLNK(LStatOf(path).st_mode));
             EXPECT_EQ(StatOf(d.File("a.webl")).st_ino, before.st_ino);
             EXPECT_EQ(ReadBytes(d.File("b.webl")), "new text");
         },
         false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string path = c.setup(dir);
        struct stat before {};
        (void)::stat(path.c_str(), &before);
        const std::string backup = c.backup.empty() ? std::string() : dir.File(c.backup);
        EXPECT_EQ(SaveInChild(c.asNobody, path, "new text", backup), "");
        EXPECT_EQ(ReadBytes(path), "new text");
        c.check(dir, path, before);
    }
}

// Only regular files are written: a FIFO, a device, a socket, a folder are refused at once,
// without opening them; a link into a missing folder is refused too, and stays.
TEST(SaveFileBytes, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    TTempDir dir;
    const std::string fifo = dir.File("pipe.webl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string socketPath = dir.File("socket.webl");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string nowhere = dir.File("nowhere.webl");
    ASSERT_EQ(::symlink(dir.File("missing/target.webl").c_str(), nowhere.c_str()), 0);
    const std::string loop = dir.File("loop.webl");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const std::string devNull = "/dev/null";
    const std::pair<std::string, std::string> refused[] = {
        {fifo, "Not a regular file."},
        {socketPath, "Not a regular file."},
        {devNull, "Not a regular file."},
        {dir.Path(), "Not a regular file."},
        {nowhere, "The folder " + dir.File("missing") + " does not exist."},
        {loop, "Too many levels of symbolic links."},
    };
    for (const auto& [path, reason] : refused) {
        SCOPED_TRACE(path);
        // A writer side held open: a save that opened the FIFO would not block but succeed.
        const int writer = path == fifo ? ::open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
        EXPECT_EQ(SaveError(path, "x"), "Cannot create file " + path + "\n" + reason);
        if (writer >= 0) {
            char byte;
            EXPECT_EQ(::read(writer, &byte, 1), -1) << "something was written into the FIFO";
            ::close(writer);
        }
    }
    ::close(sock);
    EXPECT_TRUE(S_ISFIFO(LStatOf(fifo).st_mode));
    EXPECT_TRUE(S_ISSOCK(LStatOf(socketPath).st_mode));
    EXPECT_TRUE(S_ISLNK(LStatOf(nowhere).st_mode));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"loop.webl", "nowhere.webl", "pipe.webl", "socket.webl"}));
}

// A file of another user, in a shared folder with the sticky bit (as /tmp): a new file could
// not be given back to its owner, so it is written in place. Root, saving a user's file,
// hands the new file back to that user.
TEST(SaveFileBytes, KeepsOwnerAndGroupOfAnotherUsersFile)
{
    if (!CanSwitchToNobody()) GTEST_SKIP() << "needs root to switch to nobody";
    struct TCase {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool asNobody;
    };
    const TCase cases[] = {
        {"world_writable_root_file_saved_by_nobody", 0, 0, 0666, true},
        {"group_writable_root_file_saved_by_nobody", 0, NobodyGid, 0664, true},
        {"nobodys_file_saved_by_root", NobodyUid, NobodyGid, 0640, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string shared = dir.File("shared");
        ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        const std::string path = shared + "/x.webl";
        WriteBytes(path, "old");
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        for (const std::string& backup : {std::string(), shared + "/x.bak"}) {
            EXPECT_EQ(SaveInChild(c.asNobody, path, "new text " + backup, backup), "");
            EXPECT_EQ(ReadBytes(path), "new text " + backup);
            const struct stat st = StatOf(path);
            EXPECT_EQ(st.st_uid, c.owner);
            EXPECT_EQ(st.st_gid, c.group);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
        EXPECT_EQ(ReadBytes(shared + "/x.bak"), "new text ");
        EXPECT_EQ(Entries(shared), (std::set<std::string>{"x.bak", "x.webl"}));
    }
}

// The disk fills up during a save (a file-size limit, or a tiny file system where one can be
// mounted): the save is reported and the old content stays recoverable, whether the file
// was being replaced or written in place. In place, the old content is put back; where even
// that fails (a sparse file whose holes no longer fit), the message names the kept copy.
TEST(SaveFileBytes, AFullDiskLeavesTheOldContentRecoverable)
{
    const std::string small = "old content\n";
    const std::string sparse = std::string(40 * 1024, '\0') + "end";
    const std::string big(256 * 1024, 'b');
    struct TCase {
        const char* name;
        bool inPlace;  // a hard link makes the save write in place
        bool tmpfs;    // a 64 KiB file system instead of a 16 KiB file-size limit
        bool backup;
        const std::string& old;
        bool copyNamed; // the old content cannot be put back: the message names the copy
    };
    const TCase cases[] = {
        {"limit_replacing", false, false, false, small, false},
        {"limit_in_place", true, false, false, small, false},
        {"limit_in_place_with_backup", true, false, true, small, false},
        {"tmpfs_replacing", false, true, false, small, false},
        {"tmpfs_in_place", true, true, false, small, false},
        {"tmpfs_in_place_sparse_file", true, true, false, sparse, true},
    };
    struct TUnmount {
        std::string folder;
        ~TUnmount()
        {
            if (!folder.empty()) ::umount2(folder.c_str(), MNT_DETACH);
        }
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string folder = dir.File("disk");
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        TUnmount unmount;
        if (c.tmpfs) {
            if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
                std::cout << "[ SKIPPED  ] row " << c.name << ": cannot mount a tmpfs here\n";
                continue;
            }
            unmount.folder = folder;
        }
        const std::string path = folder + "/x.webl";
        if (&c.old == &sparse) {
            // Holes take no room on the disk until they are written.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, "end", 3, static_cast<off_t>(c.old.size() - 3)), 3);
            ::close(fd);
        } else {
            WriteBytes(path, c.old);
        }
        ASSERT_EQ(ReadBytes(path), c.old);
        if (c.inPlace) {
            ASSERT_EQ(::link(path.c_str(), (folder + "/other.webl").c_str()), 0);
        }
        const std::string backup = c.backup ? folder + "/x.bak" : std::string();
        const std::string message = SaveInChild(false, path, big, backup, c.tmpfs ? RLIM_INFINITY : 16 * 1024);
        // The reason says which limit was met.
        ExpectOldContentRecoverable(message, path, c.old,
                                    c.tmpfs ? "No space is left on the disk."
                                            : "The file is too large for the file system or the file-size limit.");
        EXPECT_EQ(message.find("\nThe previous content is kept in ") != std::string::npos, c.copyNamed) << message;
        if (!c.copyNamed) {
            // Nothing left but the files that were there.
            std::set<std::string> expected{"x.webl"};
            if (c.inPlace) expected.insert("other.webl");
            if (c.backup) expected.insert("x.bak");
            EXPECT_EQ(Entries(folder), expected);
            if (c.inPlace) {
                EXPECT_EQ(ReadBytes(folder + "/other.webl"), c.old);
            }
        }
        if (c.backup) {
            EXPECT_EQ(ReadBytes(backup), c.old);
        }
    }
}

// Past the file-size limit the system sends SIGXFSZ, which ends a program by default: the
// program ignores it at start-up so that the save reports the failure instead.
TEST(SaveFileBytes, AFileSizeLimitIsReportedNotFatalOnceTheSignalIsIgnored)
{
    TTempDir dir;
    const std::string path = dir.File("big.webl");
    WriteBytes(path, "old\r\n");
    TChildSetup limited;
    limited.fileSizeLimit = 4096;
    const std::string result = InChild(limited, [&] {
        std::signal(SIGXFSZ, SIG_DFL); // as a freshly started program has it
        IgnoreFileSizeSignal();
        try {
            SaveFileBytes(path, std::string(64 * 1024, 'x'));
        } catch (const EQuillrunError& e) {
            return std::string(e.what());
        }
        return std::string("saved");
    });
    EXPECT_EQ(result.substr(0, result.find('\n')), "Cannot create file " + path);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
}

TEST(SaveFileBytes, KeepsTheOldFileAsTheBackupItNames)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    const std::string backup = BackupPathFor(path);
    WriteBytes(backup, "older backup");
    WriteBytes(path, "first");
    const ino_t firstInode = StatOf(path).st_ino;
    SaveFileBytes(path, "second", backup);
    EXPECT_EQ(ReadBytes(path), "second");
    EXPECT_EQ(ReadBytes(backup), "first");
    EXPECT_EQ(StatOf(backup).st_ino, firstInode); // replaced: the old file itself is the backup
    EXPECT_EQ(StatOf(path).st_nlink, 1u);
    SaveFileBytes(path, "third", backup);
    EXPECT_EQ(ReadBytes(backup), "second");
    EXPECT_EQ(ReadBytes(path), "third");

    // "y.bak" is never its own backup.
    const std::string bak = dir.File("y.bak");
    WriteBytes(bak, "keep");
    SaveFileBytes(bak, "new", BackupPathFor(bak));
    EXPECT_EQ(ReadBytes(bak), "new");
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"x.bak", "x.webl", "y.bak"}));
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
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + "\nNo such file or folder.");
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
