// File locks on POSIX: flock on a descriptor of the lock file, closed on exec so that the
// scripts the program runs do not keep it.
#include "util/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        FHandle = other.FHandle;
        other.FHandle = -1;
    }
    return *this;
}

TFileLock TFileLock::TryLock(const std::string& path)
{
    TFileLock lock;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return lock;
    }
    lock.FHandle = fd;
    return lock;
}

void TFileLock::Release()
{
    if (FHandle == -1) return;
    ::close(static_cast<int>(FHandle)); // drops the lock
    FHandle = -1;
}
