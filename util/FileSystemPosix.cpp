// POSIX file operations.
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace {

const char* const NotRegular = "Not a regular file.";

// The system's error number as a sentence for the second line of a file error message.
std::string ReasonFor(int error)
{
    switch (error) {
    case ENOSPC: return "No space is left on the disk.";
#ifdef EDQUOT
    case EDQUOT: return "The disk quota is used up.";
#endif
    case EROFS: return "The file system is read-only.";
    case ENOENT: return "No such file or folder.";
    case ENOTDIR: return "A part of the path is not a folder.";
    case EACCES:
    case EPERM: return "Permission denied.";
    case EFBIG: return "The file is too large for the file system or the file-size limit.";
    case ELOOP: return "Too many levels of symbolic links.";
    case ENAMETOOLONG: return "The name is too long.";
    case EISDIR: return NotRegular;
    case EIO:
    case 0: return "Input/output error.";
    default: return std::string(std::strerror(error)) + ".";
    }
}

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { if (fd >= 0) ::close(fd); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int release() { int f = fd; fd = -1; return f; }
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Hands the pieces to put; a source that throws (it could not read its content) is a
// failed write like any other, so the callers' clean-up and restore run. On a failure errno
// tells why: the failed write's error, or EIO for a source that failed on its own.
bool TakePieces(const TBytePieces& pieces, const std::function<bool(std::string_view)>& put)
{
    errno = 0;
    bool taken = false;
    try {
        taken = pieces(put);
    } catch (...) {
        taken = false;
        errno = 0;
    }
    if (!taken && errno == 0) errno = EIO;
    return taken;
}

// Writes the pieces one after another from the file's current position.
bool WritePieces(int fd, const TBytePieces& pieces)
{
    return TakePieces(pieces, [fd](std::string_view piece) { return WriteAll(fd, piece); });
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += n;
    }
    return true;
}

// Writes the pieces one after another from the file's start; their total goes to size.
bool WritePiecesFromStart(int fd, const TBytePieces& pieces, off_t& size)
{
    size = 0;
    return TakePieces(pieces, [fd, &size](std::string_view piece) {
        if (!WriteAllAt(fd, piece, size)) return false;
        size += static_cast<off_t>(piece.size());
        return true;
    });
}

// Copies everything in `in` from its start to `out` at out's current position; the count
// of bytes copied goes to copied.
bool CopyContent(int in, int out, off_t& copied)
{
    char buffer[1 << 16];
    copied = 0;
    for (;;) {
        const ssize_t n = ::pread(in, buffer, sizeof buffer, copied);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)))) return false;
        copied += n;
    }
}

// Waiting would never end for a FIFO without a writer: descriptors are opened without
// blocking and switched back once they are known to be regular files.
bool ClearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

mode_t DefaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SyncFolder(const std::string& folder)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) (void)::fsync(dir.fd);
}

bool FolderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// The marks behind a file's name for the files a save makes next to it: a new content on
// its way to replace the file, and a private copy of the old content kept while the file is
// written in place. The first may go once no save holds it; the second is the user's.
const char* const NewContentMark = ".~qr";
const char* const KeptContentMark = ".~qk";

// Creates a new, empty file (mode 0600) in folder, named after `name` with a mark and eight
// random hexadecimal digits behind it (".~qrXXXXXXXX"), or only those when the long name
// would not fit the file system's name limit. The file is locked (a shared flock) as long as
// the descriptor is open: the lock tells a living save's file from one left by a save that
// was killed, which a tidy-up can lock exclusively. Returns the descriptor, or -1 with errno
// set.
int CreateTempIn(const std::string& folder, const std::string& name, std::string& temp,
                 const char* mark = NewContentMark)
{
    static thread_local std::mt19937 rng(std::random_device{}());
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t nameMax = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    const std::string prefix = (folder == "/" ? "/" : folder + "/") + (name.size() + 12 <= nameMax ? name : "");
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%s%08X", mark, static_cast<unsigned>(rng()));
        temp = prefix + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST) break;
            continue;
        }
        // Locked, and still under its name: a tidy-up that took the empty file for a left
        // one in between has removed it (or holds it to do so), and another name is drawn.
        // A file system without locks gets the file unlocked; a tidy-up cannot lock it either
        // and never touches it.
        const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK) return fd;
        struct stat mine {};
        struct stat named {};
        if (locked && ::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 && mine.st_dev == named.st_dev
            && mine.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    const int error = errno;
    temp.clear();
    errno = error;
    return -1;
}

// Closes the new file out, true when the close reported no error, while its lock stays on a
// read-only descriptor put into lock until the file has its name: the close of a file open
// for writing comes before the rename, so that watchers of the name see one finished file
// land there. Where no descriptor is left, the file is unlocked for that moment.
bool CloseKeepingLock(Fd& out, const std::string& temp, Fd& lock)
{
    lock.fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lock.fd >= 0 && ::flock(lock.fd, LOCK_SH | LOCK_NB) != 0) ::close(lock.release());
    return ::close(out.release()) == 0;
}

// Copies the extended attributes of the file at from (a name, so that a save needs no second
// descriptor; not followed when it is a link) to the file open as to: the user's (user.*),
// the security labels and capabilities (security.*) and the trusted ones. False, with errno
// set, when one cannot be copied (not permitted, no room, a system.* attribute such as an
// access list that a new file cannot be given).
bool CopyExtendedAttributes([[maybe_unused]] const std::string& from, [[maybe_unused]] int to)
{
#if defined(__linux__)
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP || errno == ENOENT; // none kept there, or no file
        if (size == 0) return true;
        names.resize(static_cast<size_t>(size));
        const ssize_t got = ::llistxattr(from.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE) return false; // ERANGE: the list grew meanwhile
    }
    std::vector<char> value;
    for (size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name.rfind("system.", 0) == 0) {
            errno = ENOTSUP;
            return false;
        }
        ssize_t size = 0;
        for (;;) {
            size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) break;
            value.resize(static_cast<size_t>(size) + 1);
            size = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE) break;
        }
        if (size < 0) {
            if (errno == ENODATA) continue; // removed meanwhile
            return false;
        }
        if (::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0) return false;
    }
#endif
    return true;
}

// Puts a flushed file with the pieces (or, with in >= 0, the content of in) and mode at
// path through a new file renamed over the name: a link there is replaced, never followed,
// and the name holds either the whole new content or what it held before. With
// attributesFrom, that file's extended attributes are copied too, where they can be.
// False with errno set on a failure.
bool PutByRename(const std::string& path, const TBytePieces& pieces, int in, mode_t mode,
                 const std::string& attributesFrom = std::string())
{
    const std::string folder = FolderOf(path);
    std::string temp;
    Fd out(CreateTempIn(folder, NameOf(path), temp));
    if (out.fd < 0) return false;
    off_t copied = 0;
    bool written = (in >= 0 ? CopyContent(in, out.fd, copied) : WritePieces(out.fd, pieces));
    if (written && !attributesFrom.empty()) (void)CopyExtendedAttributes(attributesFrom, out.fd);
    written = written && ::fchmod(out.fd, mode) == 0 && ::fsync(out.fd) == 0;
    int error = errno;
    Fd lock(-1);
    const bool closed = CloseKeepingLock(out, temp, lock);
    if (written && !closed) error = errno;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        if (written && closed) error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    SyncFolder(folder);
    return true;
}

// The file a save writes to: where a symbolic link (or a chain of them) ends, so that the
// link survives; for a dangling link the missing name it points to. Empty for a loop.
std::string ResolveTarget(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return std::string();
        link.resize(static_cast<size_t>(n));
        // A relative link is relative to the folder holding it.
        current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    return std::string();
}

// An access control list grants rights a new file would not carry: such a file is written
// in place.
bool HasAccessList([[maybe_unused]] const std::string& path)
{
#if defined(__linux__)
    return ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
#else
    return false;
#endif
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A private copy (mode 0600) of the content of in, kept while the file is written in place:
// next to the file when its folder is writable, else in the user's state folder
// ($XDG_STATE_HOME/Quillrun, ~/.local/state/Quillrun), else in the temporary folder.
// Returns its name, empty when no copy could be made.
std::string MakePrivateCopy(int in, const std::string& folder, const std::string& name)
{
    std::vector<std::string> places;
    if (FolderWritable(folder)) places.push_back(folder);
    std::string stateFolder = UserStateFolder();
    if (!stateFolder.empty()) stateFolder += "/Quillrun";
    if (!stateFolder.empty() && CreateFolders(stateFolder)) places.push_back(stateFolder);
    std::string temp = SystemTempFolder();
    if (temp.size() > 1) temp.pop_back();
    places.push_back(temp);

    for (const std::string& place : places) {
        std::string copy;
        Fd out(CreateTempIn(place, name, copy, KeptContentMark));
        if (out.fd < 0) continue;
        off_t copied = 0;
        const bool written = CopyContent(in, out.fd, copied) && ::fsync(out.fd) == 0;
        if (::close(out.release()) == 0 && written) {
            SyncFolder(place);
            return copy;
        }
        ::unlink(copy.c_str());
    }
    return std::string();
}

// Writes the content of the file `from` over the file open as fd, from its start.
bool RestoreFrom(const std::string& from, int fd)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0) return false;
    char buffer[1 << 16];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(in.fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAllAt(fd, std::string_view(buffer, static_cast<size_t>(n)), offset)) return false;
        offset += n;
    }
    return ::ftruncate(fd, offset) == 0 && ::fsync(fd) == 0;
}

// Whether name is base followed by the new-content mark and eight hexadecimal digits: the
// name CreateTempIn gives the new content of a save of base.
bool IsLeftSaveName(const std::string& name, const std::string& base)
{
    const size_t mark = std::strlen(NewContentMark);
    if (name.size() != base.size() + mark + 8 || name.compare(0, base.size(), base) != 0
        || name.compare(base.size(), mark, NewContentMark) != 0)
        return false;
    for (size_t i = base.size() + mark; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Opens a left save file and takes its lock, which the caller holds while it looks at the
// file and deletes it. -1 when it is none: not a regular file with one name made by this
// user, or still held by a living save.
int OpenLeftSaveFile(const std::string& path, struct stat& st)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat named {};
    if (fd.fd < 0 || ::flock(fd.fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_nlink != 1 || st.st_uid != ::geteuid() || ::lstat(path.c_str(), &named) != 0 || !SameFile(named, st))
        return -1;
    return fd.release();
}

// Reads up to size bytes at offset; the count read, -1 on an error.
ssize_t ReadAt(int fd, char* buffer, size_t size, off_t offset)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Whether every byte of `part` is where the file `whole` begins.
bool IsPrefixOf(int part, int whole)
{
    std::vector<char> a(1 << 16);
    std::vector<char> b(1 << 16);
    for (off_t at = 0;;) {
        const ssize_t n = ReadAt(part, a.data(), a.size(), at);
        if (n < 0) return false;
        if (n == 0) return true;
        if (ReadAt(whole, b.data(), static_cast<size_t>(n), at) != n || std::memcmp(a.data(), b.data(), static_cast<size_t>(n)) != 0)
            return false;
        at += n;
    }
}

} // namespace

char PathSeparator() { return '/'; }

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ReadFileBlocks(const std::string& path, const std::function<bool(std::uint64_t, std::string_view)>& take)
{
    const auto fail = [&path](const std::string& reason) {
        throw EQuillrunError("Cannot open file " + path + "\n" + reason);
    };
    // Only regular files are read: a FIFO would wait for a writer, a device may never end,
    // and opening either may act on it. Looked at before opening, and again once open.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) fail(NotRegular);
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) fail(ReasonFor(errno));
    if (!S_ISREG(st.st_mode)) fail(NotRegular);
    if (!ClearNonBlocking(fd.fd)) fail(ReasonFor(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(ReasonFor(errno));
        if (n == 0 || !take(size, std::string_view(buffer.data(), static_cast<size_t>(n)))) break;
    }
}

void SaveFilePieces(const std::string& path, const TBytePieces& pieces, const std::string& backupPath)
{
    // The first line names the file, the second says why; a third may say where the old
    // content is kept.
    const auto fail = [&path](const std::string& reason, const std::string& kept = std::string()) {
        throw EQuillrunError("Cannot create file " + path + "\n" + reason + kept);
    };
    const std::string target = ResolveTarget(path);
    if (target.empty()) fail(ReasonFor(ELOOP));
    const std::string folder = FolderOf(target);

    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        // No file yet (or a dangling link's missing target): a new file, whole or not at all.
        if (errno != ENOENT) fail(ReasonFor(errno));
        if (!DirectoryExists(folder)) fail("The folder " + folder + " does not exist.");
        if (!PutByRename(target, pieces, -1, DefaultMode())) fail(ReasonFor(errno));
        return;
    }
    // A folder, a FIFO or a device, or a file marked read-only, is never written.
    if (!S_ISREG(old.st_mode)) fail(NotRegular);
    if ((old.st_mode & 0222) == 0) fail("The file is read-only.");
    if (::access(target.c_str(), W_OK) != 0) fail(ReasonFor(errno));

    // The backup, unless it is the file itself (a hard link of it made by an older backup is
    // replaced, so it does not count as a second name of the file).
    std::string backup = backupPath == path || backupPath == target ? std::string() : backupPath;
    nlink_t names = old.st_nlink;
    bool backupIsOldFile = false;
    if (!backup.empty()) {
        struct stat b {};
        struct stat bl {};
        if (::stat(backup.c_str(), &b) == 0 && SameFile(b, old)) {
            if (::lstat(backup.c_str(), &bl) == 0 && S_ISREG(bl.st_mode)) {
                --names;
                backupIsOldFile = true;
            } else {
                backup.clear(); // a symbolic link to the file
            }
        }
    }

    // Replacing the file by a new one keeps the save atomic, but only where the new file can
    // be given everything the old one had: a single name, its owner and group, no access
    // list, its extended attributes.
    const bool changeOwner = old.st_uid != ::geteuid() || old.st_gid != ::getegid();
    if (names == 1 && FolderWritable(folder) && !HasAccessList(target)) {
        std::string temp;
        Fd out(CreateTempIn(folder, NameOf(target), temp));
        // A file of another user or group can only be handed back by someone allowed to.
        if (out.fd >= 0 && (!changeOwner || ::fchown(out.fd, old.st_uid, old.st_gid) == 0)) {
            bool written = WritePieces(out.fd, pieces);
            int error = 0;
            // After the content: writing would clear a file capability again. Attributes
            // that cannot be copied send the save in place, which keeps them all.
            bool attributes = true;
            if (written) {
                struct stat st {};
                attributes = ::lstat(target.c_str(), &st) == 0 && SameFile(st, old)
                    && CopyExtendedAttributes(target, out.fd);
            }
            written = written && (!attributes || (::fchmod(out.fd, old.st_mode & 07777) == 0 && ::fsync(out.fd) == 0));
            if (!written) error = errno;
            Fd lock(-1);
            const bool closed = CloseKeepingLock(out, temp, lock);
            if (written && !closed) error = errno;
            if (!written || !closed) {
                ::unlink(temp.c_str());
                fail(ReasonFor(error));
            }
            if (attributes) {
                if (!backup.empty() && !backupIsOldFile) {
                    // The old file itself becomes the backup: a second name, made before the
                    // rename takes the first one away (a copy where links are not possible).
                    std::string link;
                    Fd placeholder(CreateTempIn(FolderOf(backup), NameOf(backup), link));
                    if (placeholder.fd >= 0) {
                        ::close(placeholder.release());
                        ::unlink(link.c_str());
                        if (::link(target.c_str(), link.c_str()) != 0 || ::rename(link.c_str(), backup.c_str()) != 0)
                            MakeBackup(target, backup);
                        ::unlink(link.c_str()); // left when the backup already was a name of the file
                    }
                }
                if (::rename(temp.c_str(), target.c_str()) == 0) {
                    SyncFolder(folder);
                    return;
                }
            }
            // Renaming over it refused (a mount point, a file marked immutable to renames), or
            // attributes the new file could not be given: in place instead.
            ::unlink(temp.c_str());
        } else if (out.fd >= 0) {
            ::unlink(temp.c_str());
        }
    }

    // In place: the same file gets the new bytes, keeping its names, owner, group, mode,
    // access list and extended attributes. Its old content is first put somewhere safe,
    // flushed, so that a failure at any byte leaves it recoverable.
    Fd file(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.fd < 0) fail(ReasonFor(errno));
    struct stat now {};
    if (::fstat(file.fd, &now) != 0 || !S_ISREG(now.st_mode) || !SameFile(now, old))
        fail("The file was replaced while it was being saved.");
    if (!ClearNonBlocking(file.fd)) fail(ReasonFor(errno));
    std::string kept;
    bool keptPrivately = false;
    if (!backup.empty() && PutByRename(backup, TBytePieces(), file.fd, now.st_mode & 0777, target)) {
        kept = backup;
    } else {
        kept = MakePrivateCopy(file.fd, folder, NameOf(target));
        keptPrivately = true;
        if (kept.empty()) fail(ReasonFor(errno)); // nothing written yet
    }
    off_t size = 0;
    if (WritePiecesFromStart(file.fd, pieces, size) && ::ftruncate(file.fd, size) == 0
        && ::fsync(file.fd) == 0) {
        if (keptPrivately) ::unlink(kept.c_str());
        return;
    }
    const std::string reason = ReasonFor(errno);
    // The old content back in place where possible; otherwise the copy stays, and the
    // message says where.
    if (RestoreFrom(kept, file.fd)) {
        if (keptPrivately) ::unlink(kept.c_str());
        fail(reason);
    }
    fail(reason, "\n" + std::string(kPreviousContentKeptIn) + kept);
}

bool MakeBackup(const std::string& path, const std::string& backupPath)
{
    const std::string target = ResolveTarget(path);
    if (target.empty() || backupPath == path || backupPath == target) return false; // "x.bak" is its own backup name
    Fd in(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    struct stat b {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) || !ClearNonBlocking(in.fd)) return false;
    if (::stat(backupPath.c_str(), &b) == 0 && SameFile(b, st)) return false; // another name of the file
    // A real copy, not a second name: the file may later be written in place.
    return PutByRename(backupPath, TBytePieces(), in.fd, st.st_mode & 0777, target);
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, bool ownerOnly)
{
    // The mode and extended attributes of a regular file there are kept (those that can be
    // copied); a link or anything else there is replaced.
    struct stat old {};
    const bool regular = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = ownerOnly ? 0600 : regular ? (old.st_mode & 0777) : DefaultMode();
    return PutByRename(path, OnePiece(bytes), -1, mode, regular ? path : std::string());
}

std::string UserStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && *state == '/') return state;
    if (home && *home == '/') return std::string(home) + "/.local/state";
    return std::string();
}

bool DeleteFileIfExists(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool CreateNewFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool CreateFolders(const std::string& folder)
{
    if (folder.empty() || DirectoryExists(folder)) return true;
    const auto slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !CreateFolders(folder.substr(0, slash))) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && DirectoryExists(folder));
}

std::string SystemTempFolder()
{
    // The same rule as QDir::tempPath(): $TMPDIR, else /tmp.
    const char* env = std::getenv("TMPDIR");
    std::string folder = (env && *env) ? env : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

std::vector<TLeftSaveFile> TidyLeftSaveFiles(const std::string& path)
{
    std::vector<TLeftSaveFile> left;
    const std::string target = ResolveTarget(path);
    if (target.empty()) return left;
    const std::string folder = FolderOf(target);
    const std::string base = NameOf(target);
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (IsLeftSaveName(entry->d_name, base)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string candidate = (folder == "/" ? "/" : folder + "/") + name;
        struct stat st {};
        const Fd held(OpenLeftSaveFile(candidate, st));
        if (held.fd < 0) continue;
        const Fd file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat fileStat {};
        const bool nothingMore = st.st_size == 0
            || (file.fd >= 0 && ::fstat(file.fd, &fileStat) == 0 && S_ISREG(fileStat.st_mode)
                && IsPrefixOf(held.fd, file.fd));
        if (nothingMore && ::unlink(candidate.c_str()) == 0) continue;
        left.push_back({candidate, static_cast<std::uint64_t>(st.st_size)});
    }
    return left;
}

bool DeleteLeftSaveFile(const TLeftSaveFile& left)
{
    const std::string name = NameOf(left.path);
    const size_t tail = std::strlen(NewContentMark) + 8;
    const bool named = name.size() > tail && IsLeftSaveName(name, name.substr(0, name.size() - tail));
    struct stat st {};
    const Fd held(named ? OpenLeftSaveFile(left.path, st) : -1);
    return held.fd >= 0 && ::unlink(left.path.c_str()) == 0;
}
