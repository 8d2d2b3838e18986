// POSIX file operations.
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace {

const char* const NotRegular = "Not a regular file.";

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
// failed write like any other, so the callers' clean-up and restore run.
bool TakePieces(const TBytePieces& pieces, const std::function<bool(std::string_view)>& put)
{
    try {
        return pieces(put);
    } catch (...) {
        return false;
    }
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

// Creates a new, empty file (mode 0600) in folder, named after `name` with a random
// ".~qrXXXXXXXX" behind it, or only the random part when the long name would not fit the
// file system's name limit. Returns the descriptor, or -1 with errno set.
int CreateTempIn(const std::string& folder, const std::string& name, std::string& temp)
{
    static thread_local std::mt19937 rng(std::random_device{}());
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t nameMax = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    const std::string prefix = (folder == "/" ? "/" : folder + "/") + (name.size() + 12 <= nameMax ? name : "");
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~qr%08X", static_cast<unsigned>(rng()));
        temp = prefix + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return -1;
}

// Puts a flushed file with the pieces (or, with in >= 0, the content of in) and mode at
// path through a new file renamed over the name: a link there is replaced, never followed,
// and the name holds either the whole new content or what it held before.
bool PutByRename(const std::string& path, const TBytePieces& pieces, int in, mode_t mode)
{
    const std::string folder = FolderOf(path);
    std::string temp;
    Fd out(CreateTempIn(folder, NameOf(path), temp));
    if (out.fd < 0) return false;
    off_t copied = 0;
    const bool written = (in >= 0 ? CopyContent(in, out.fd, copied) : WritePieces(out.fd, pieces))
        && ::fchmod(out.fd, mode) == 0 && ::fsync(out.fd) == 0;
    const bool closed = ::close(out.release()) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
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
        Fd out(CreateTempIn(place, name, copy));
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

std::string ReadFileBytes(const std::string& path)
{
    const auto fail = [&path](const char* reason) {
        throw EQuillrunError("Cannot open file " + path + (reason ? std::string("\n") + reason : std::string()));
    };
    // Only regular files are read: a FIFO would wait for a writer, a device may never end,
    // and opening either may act on it. Looked at before opening, and again once open.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) fail(NotRegular);
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) fail(nullptr);
    if (!S_ISREG(st.st_mode)) fail(NotRegular);
    if (!ClearNonBlocking(fd.fd)) fail(nullptr);
    std::string bytes;
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(nullptr);
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

void SaveFilePieces(const std::string& path, const TBytePieces& pieces, const std::string& backupPath)
{
    const auto fail = [&path](const std::string& detail) { throw EQuillrunError("Cannot create file " + path + detail); };
    const std::string target = ResolveTarget(path);
    if (target.empty()) fail(std::string()); // a loop of links
    const std::string folder = FolderOf(target);

    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        // No file yet (or a dangling link's missing target): a new file, whole or not at all.
        if (errno != ENOENT || !DirectoryExists(folder) || !PutByRename(target, pieces, -1, DefaultMode()))
            fail(std::string());
        return;
    }
    // A folder, a FIFO or a device, or a file marked read-only, is never written.
    if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        fail(std::string());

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
    // be given everything the old one had: a single name, its owner and group, no access list.
    const bool changeOwner = old.st_uid != ::geteuid() || old.st_gid != ::getegid();
    if (names == 1 && FolderWritable(folder) && !HasAccessList(target)) {
        std::string temp;
        Fd out(CreateTempIn(folder, NameOf(target), temp));
        // A file of another user or group can only be handed back by someone allowed to.
        if (out.fd >= 0 && (!changeOwner || ::fchown(out.fd, old.st_uid, old.st_gid) == 0)) {
            const bool written = WritePieces(out.fd, pieces) && ::fchmod(out.fd, old.st_mode & 07777) == 0
                && ::fsync(out.fd) == 0;
            const bool closed = ::close(out.release()) == 0;
            if (!written || !closed) {
                ::unlink(temp.c_str());
                fail(std::string());
            }
            if (!backup.empty() && !backupIsOldFile) {
                // The old file itself becomes the backup: a second name, made before the
                // rename takes the first one away (a copy where links are not possible).
                std::string link;
                Fd placeholder(CreateTempIn(FolderOf(backup), NameOf(backup), link));
                if (placeholder.fd >= 0) {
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
            // Renaming over it refused (a mount point, a file marked immutable to renames):
            // in place instead.
            ::unlink(temp.c_str());
        } else if (out.fd >= 0) {
            ::close(out.release());
            ::unlink(temp.c_str());
        }
    }

    // In place: the same file gets the new bytes, keeping its names, owner, group, mode and
    // access list. Its old content is first put somewhere safe, flushed, so that a failure at
    // any byte leaves it recoverable.
    Fd file(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat now {};
    if (file.fd < 0 || ::fstat(file.fd, &now) != 0 || !S_ISREG(now.st_mode) || !SameFile(now, old)
        || !ClearNonBlocking(file.fd))
        fail(std::string());
    std::string kept;
    bool keptPrivately = false;
    if (!backup.empty() && PutByRename(backup, TBytePieces(), file.fd, now.st_mode & 0777)) {
        kept = backup;
    } else {
        kept = MakePrivateCopy(file.fd, folder, NameOf(target));
        keptPrivately = true;
        if (kept.empty()) fail(std::string()); // nothing written yet
    }
    off_t size = 0;
    if (WritePiecesFromStart(file.fd, pieces, size) && ::ftruncate(file.fd, size) == 0
        && ::fsync(file.fd) == 0) {
        if (keptPrivately) ::unlink(kept.c_str());
        return;
    }
    // The old content back in place where possible; otherwise the copy stays, and the
    // message says where.
    if (RestoreFrom(kept, file.fd)) {
        if (keptPrivately) ::unlink(kept.c_str());
        fail(std::string());
    }
    fail("\nThe previous content is kept in " + kept);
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
    return PutByRename(backupPath, TBytePieces(), in.fd, st.st_mode & 0777);
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, bool ownerOnly)
{
    // The mode of a regular file there is kept; a link or anything else there is replaced.
    struct stat old {};
    const mode_t mode = ownerOnly ? 0600
        : ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 0777) : DefaultMode();
    return PutByRename(path, OnePiece(bytes), -1, mode);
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
