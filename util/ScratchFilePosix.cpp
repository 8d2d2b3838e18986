/*
 * Keeps the scratch file as a bare descriptor with no name left in its folder, so closing it is
 * all the cleanup needed. Open must succeed before data can move; WriteAt and ReadAt then loop
 * over partial transfers until the whole range is done or a call fails.
 */
#include "util/ScratchFile.h"

#include "util/FileSystem.h"
#include "util/TempFileName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

int CreateUnnamed(const std::string& folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    // A file system without unnamed files: a fresh name, removed as soon as it is open.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string path = MakeTempFileName("~qr", "tmp", folder, false);
        // O_EXCL refuses a name that exists, even a link, so another program's file is not opened;
        // a taken name costs one of the ten attempts.
        const int named = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (named >= 0) {
            ::unlink(path.c_str());
            return named;
        }
        if (errno != EEXIST) break;
    }
    return -1;
}

} // namespace

bool TScratchFile::Open()
{
    Close();
    const int fd = CreateUnnamed(SystemTempFolder());
    if (fd < 0) {
        FWriteError = std::strerror(errno);
        return false;
    }
    FHandle = fd;
    return true;
}

bool TScratchFile::WriteAt(std::uint64_t offset, const char* data, std::size_t size)
{
    if (!IsOpen()) return false;
    while (size > 0) {
        const ssize_t n = ::pwrite(static_cast<int>(FHandle), data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so the reason is supplied here as a full disk.
            FWriteError = n < 0 ? std::strerror(errno) : std::strerror(ENOSPC);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool TScratchFile::ReadAt(std::uint64_t offset, char* data, std::size_t size) const
{
    if (!IsOpen()) return false;
    while (size > 0) {
        const ssize_t n = ::pread(static_cast<int>(FHandle), data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            FReadError = n < 0 ? std::strerror(errno) : std::string(kScratchFileEndsEarly);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

void TScratchFile::Close()
{
    // Open and the destructor call this whether or not a file is open.
    if (!IsOpen()) return;
    ::close(static_cast<int>(FHandle));
    FHandle = kNone;
}
