#pragma once
// An exclusive lock on a file, held by this object until it is released or destroyed, or
// until the process ends in any way (a crash or a kill releases it too).
// FileLockPosix.cpp (flock) and FileLockWin32.cpp (an exclusively opened file) implement it.
#include <cstdint>
#include <string>

class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock() { Release(); }
    TFileLock(TFileLock&& other) noexcept : FHandle(other.FHandle) { other.FHandle = -1; }
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Opens the file (creating it, mode 0600, when missing) and takes its lock without
    // waiting. The result holds nothing when another holder has it or the file cannot be
    // opened.
    static TFileLock TryLock(const std::string& path);
    bool Held() const { return FHandle != -1; }
    void Release();

private:
    std::intptr_t FHandle = -1;
};
