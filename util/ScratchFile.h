#pragma once
// A file for data the program puts aside and reads back later. It has no name in the file
// system (unlinked at once on POSIX, deleted on close on Windows), so it goes with its
// handle, also when the program ends abruptly, and no other program trips over it.
//
// Backends: ScratchFilePosix.cpp (O_TMPFILE, else a unique name unlinked at once; pread and
// pwrite) and ScratchFileWin32.cpp (FILE_FLAG_DELETE_ON_CLOSE; reads and writes at offsets).
#include <cstddef>
#include <cstdint>
#include <string>

// The reason given when a read finds the file shorter than what was written to it.
inline constexpr const char* kScratchFileEndsEarly = "the file ends before the data written to it";

class TScratchFile {
public:
    TScratchFile() = default;
    ~TScratchFile() { Close(); }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    // Creates the file in the system's temporary folder; false when that is not possible.
    bool Open();
    bool IsOpen() const { return FHandle != kNone; }
    // Writes or reads exactly size bytes at offset; false on any failure (a short read too).
    bool WriteAt(std::uint64_t offset, const char* data, std::size_t size);
    bool ReadAt(std::uint64_t offset, char* data, std::size_t size) const;
    // Why the latest Open or WriteAt failed, and why the latest ReadAt failed, in the system's
    // words. They are kept apart so that one thread may write while another reads.
    const std::string& WriteError() const { return FWriteError; }
    const std::string& ReadError() const { return FReadError; }
    // Closes the file, which frees its room on the disk.
    void Close();

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t FHandle = kNone; // a descriptor on POSIX, a HANDLE on Windows
    std::string FWriteError;
    mutable std::string FReadError;
};
