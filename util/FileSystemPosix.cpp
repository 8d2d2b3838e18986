// POSIX file operations.
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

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

// Waiting would never end for a FIFO without a writer: descriptors are opened without
// blocking and switched back once they are known to be regular files.
bool ClearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// The file a save writes to: the target of a symbolic link, so that the link survives.
std::string ResolveTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool CopyFileContent(const std::string& from, const std::string& to)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return false;
    struct stat st {};
    ::fstat(in.fd, &st);
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777));
    if (out.fd < 0) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAll(out.fd, std::string_view(buffer, static_cast<size_t>(n)))) return false;
    }
    return ::close(out.release()) == 0;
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

void SaveFileBytes(const std::string& path, std::string_view bytes)
{
    const std::string target = ResolveTarget(path);
    const auto fail = [&path] { throw EQuillrunError("Cannot create file " + path); };

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    mode_t mode = 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }();
    if (exists) {
        // A folder, or a file marked read-only, is never replaced.
        if (S_ISDIR(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            fail();
        mode = old.st_mode & 07777;
    }

    // A fresh file in the same folder, so that the final rename cannot cross file systems.
    std::mt19937 rng(std::random_device{}());
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~qr%08X", static_cast<unsigned>(rng()));
        temp = target + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) fail();
    Fd out(fd);
    const bool written = WriteAll(out.fd, bytes) && ::fchmod(out.fd, mode) == 0 && ::fsync(out.fd) == 0;
    if (exists) (void)::fchown(out.fd, old.st_uid, old.st_gid);
    const bool closed = ::close(out.release()) == 0;
    if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        fail();
    }
    // Make the rename itself durable.
    Fd folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0) (void)::fsync(folder.fd);
}

void MakeBackup(const std::string& path, const std::string& backupPath)
{
    const std::string target = ResolveTarget(path);
    if (backupPath == path || backupPath == target) return; // "x.bak" is its own backup name
    ::unlink(backupPath.c_str());
    // A hard link keeps the old content under the backup name without copying it; the save
    // then puts a new file in place of path, leaving the old one as the backup.
    if (::link(target.c_str(), backupPath.c_str()) == 0) return;
    CopyFileContent(target, backupPath);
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
