// File locks on Windows: the lock file is held open without sharing, so that no other
// process can open it until the handle is closed (which the system does when a process ends).
#include "util/FileLock.h"

#include <windows.h>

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
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lock;
    lock.FHandle = reinterpret_cast<std::intptr_t>(h);
    return lock;
}

void TFileLock::Release()
{
    if (FHandle == -1) return;
    CloseHandle(reinterpret_cast<HANDLE>(FHandle));
    FHandle = -1;
}
