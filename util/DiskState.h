#pragma once
// What the program knows about a document's file on disk: its identity (device, inode, size,
// modification time) and a hash of the text it last read or wrote there, which is what the
// editor shows: the bytes up to the first NUL. Comparing it with the file as it is now tells
// whether another program changed or deleted the file since.
#include <cstdint>
#include <string>
#include <string_view>

struct TFileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0; // the file index on Windows
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970 (POSIX), 100 ns units since 1601 (Windows)
    bool operator==(const TFileIdentity&) const = default;
};

// The file's identity now (following symbolic links); exists is false when nothing is there.
// FileIdentityPosix.cpp and FileIdentityWin32.cpp implement it.
TFileIdentity ReadFileIdentity(const std::string& path);

// A 64-bit FNV-1a hash of bytes: tells a rewrite with the same content from a real change.
std::uint64_t ContentHash(std::string_view bytes);

struct TDiskState {
    TFileIdentity identity;
    std::uint64_t hash = 0; // of the bytes the program read or wrote, up to the first NUL
    bool operator==(const TDiskState&) const = default;
};

// The state of the file at path right after the program read or wrote bytes there.
TDiskState DiskStateAfter(const std::string& path, std::string_view bytes);
// The state of the file at path as it is now (its text read a block at a time, up to its
// first NUL); raises EQuillrunError when it cannot be read.
TDiskState DiskStateNow(const std::string& path);

enum class TDiskChange {
    None,     // as remembered, or rewritten with the same bytes
    Changed,  // other bytes, or a file where there was none
    Deleted,  // gone since it was read or written
};

// Compares the file at path with what was remembered. A file that only looks different (its
// time, or a new inode as after a checkout) but has the same size is read up to its first
// NUL and that text compared (bytes after a NUL are not shown, so a change there alone is
// none for the document): equal text is no change, and remembered then takes the new
// identity so the file is not read again.
TDiskChange CheckDiskChange(const std::string& path, TDiskState& remembered);
