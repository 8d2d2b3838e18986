// Win32 file operations (ANSI API, the program's single-byte strings).
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const NotRegular = "Not a regular file.";

// The system's error code as a sentence for the second line of a file error message.
std::string ReasonFor(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space is left on the disk.";
    case ERROR_WRITE_PROTECT: return "The disk is write-protected.";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or folder.";
    case ERROR_ACCESS_DENIED: return "Permission denied.";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "The file is in use by another program.";
    case ERROR_FILENAME_EXCED_RANGE: return "The name is too long.";
    case ERROR_SUCCESS: return "Input/output error.";
    default: break;
    }
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = n > 0 && text ? std::string(text, n) : "Error " + std::to_string(error) + ".";
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

struct Handle {
    HANDLE h;
    explicit Handle(HANDLE value) : h(value) {}
    ~Handle() { if (h != INVALID_HANDLE_VALUE) CloseHandle(h); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// Creates a new file next to path (named after it with ".~qrXXXXXXXX" behind it); the
// handle, or INVALID_HANDLE_VALUE.
HANDLE CreateTempNextTo(const std::string& path, std::string& temp)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~qr%08lX", GetTickCount() + attempt * 7919UL);
        temp = path + suffix;
        h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return h;
}

bool WriteAll(HANDLE h, std::string_view bytes)
{
    bool written = true;
    while (written && !bytes.empty()) {
        DWORD n = 0;
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        written = WriteFile(h, bytes.data(), chunk, &n, nullptr) && n > 0;
        bytes.remove_prefix(n);
    }
    return written;
}

// A source that throws (it could not read its content) is a failed write like any other,
// so the temporary file is removed and the old file stays.
bool WriteAndFlush(HANDLE h, const TBytePieces& pieces)
{
    bool written = false;
    try {
        written = pieces([h](std::string_view piece) { return WriteAll(h, piece); });
    } catch (...) {
        written = false;
    }
    return written && FlushFileBuffers(h);
}

// A new file with the pieces, flushed and moved over path: the name holds the whole new
// content or what it held before. With keepStreams an existing file is replaced by
// ReplaceFile, which gives the new file the old one's named streams, extended attributes,
// access list, attributes and creation time; MoveFileEx (which keeps none of them, and
// replaces a link rather than following it) is only used where nothing is there yet. False
// with the last error set on a failure.
bool PutByMove(const std::string& path, const TBytePieces& pieces, bool keepStreams = false)
{
    std::string temp;
    const HANDLE h = CreateTempNextTo(path, temp);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool written = false;
    DWORD error = ERROR_SUCCESS;
    {
        Handle out(h);
        SetLastError(ERROR_SUCCESS);
        written = WriteAndFlush(out.h, pieces);
        error = GetLastError();
    }
    if (written) {
        const DWORD old = GetFileAttributesA(path.c_str());
        const bool replace = keepStreams && old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY);
        if (replace ? ReplaceFileA(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                    : MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        error = GetLastError();
    }
    DeleteFileA(temp.c_str());
    SetLastError(error);
    return false;
}

} // namespace

char PathSeparator() { return '\\'; }

bool FileExists(const std::string& path)
{
    const DWORD a = Attributes(path);
    return !path.empty() && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path)
{
    const DWORD a = Attributes(path);
    return !path.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void ReadFileBlocks(const std::string& path, const std::function<bool(std::uint64_t, std::string_view)>& take)
{
    const auto fail = [&path](const std::string& reason) {
        throw EQuillrunError("Cannot open file " + path + "\n" + reason);
    };
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.h == INVALID_HANDLE_VALUE) {
        // A folder cannot be opened so; say why, as for a device or pipe below.
        fail(DirectoryExists(path) ? std::string(NotRegular) : ReasonFor(GetLastError()));
    }
    // Only files on disk: a console, a pipe or a device may never end.
    if (GetFileType(file.h) != FILE_TYPE_DISK) fail(NotRegular);
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file.h, &size)) size.QuadPart = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.h, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            fail(ReasonFor(GetLastError()));
        if (read == 0 || !take(static_cast<std::uint64_t>(size.QuadPart), std::string_view(buffer.data(), read)))
            break;
    }
}

void SaveFilePieces(const std::string& path, const TBytePieces& pieces, const std::string& backupPath)
{
    // The first line names the file, the second says why.
    const auto fail = [&path](const std::string& reason) {
        throw EQuillrunError("Cannot create file " + path + "\n" + reason);
    };
    const DWORD old = Attributes(path);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY)) fail(NotRegular);
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY)) fail("The file is read-only.");
    if (old == INVALID_FILE_ATTRIBUTES) {
        const auto slash = path.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        // A drive's root ("C:") needs no check: it is there when the path is valid at all.
        if (!folder.empty() && folder.back() != ':' && !DirectoryExists(folder))
            fail("The folder " + folder + " does not exist.");
    }
    // The old file is replaced by a new one below, so a copy of it is a safe backup.
    if (!backupPath.empty() && old != INVALID_FILE_ATTRIBUTES) MakeBackup(path, backupPath);
    if (!PutByMove(path, pieces, true)) fail(ReasonFor(GetLastError()));
    if (old != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path.c_str(), old);
}

bool MakeBackup(const std::string& path, const std::string& backupPath)
{
    if (backupPath == path) return false;
    // A real copy, never a second name of the file.
    return CopyFileA(path.c_str(), backupPath.c_str(), FALSE);
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, bool /*ownerOnly*/)
{
    // A new file takes the access list of its folder; the local application data folder is
    // the user's own.
    // MoveFileEx replaces whatever has the name, a link too, without following it.
    return PutByMove(path, OnePiece(bytes));
}

bool DeleteFileIfExists(const std::string& path)
{
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool CreateNewFile(const std::string& path)
{
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool CreateFolders(const std::string& folder)
{
    if (folder.empty() || DirectoryExists(folder)) return true;
    const auto slash = folder.find_last_of("\\/");
    // Stops at a drive ("C:") or share root, which cannot be created.
    if (slash != std::string::npos && slash > 0 && folder[slash - 1] != ':'
        && !CreateFolders(folder.substr(0, slash)))
        return false;
    return CreateDirectoryA(folder.c_str(), nullptr) || DirectoryExists(folder);
}

std::string UserStateFolder()
{
    char buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("LOCALAPPDATA", buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::string();
    std::string folder(buffer, n);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

std::string SystemTempFolder()
{
    char buffer[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, buffer);
    return std::string(buffer, n > MAX_PATH ? 0 : n);
}

void IgnoreFileSizeSignal() {}

namespace {

// Whether name is base followed by ".~qr" and eight hexadecimal digits (CreateTempNextTo).
bool IsLeftSaveName(const std::string& name, const std::string& base)
{
    if (name.size() != base.size() + 12 || name.compare(0, base.size(), base) != 0
        || name.compare(base.size(), 4, ".~qr") != 0)
        return false;
    for (size_t i = base.size() + 4; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Reads up to size bytes from the handle's position; the count read, or -1 on an error.
long long ReadUpTo(HANDLE h, char* buffer, DWORD size)
{
    DWORD got = 0;
    while (got < size) {
        DWORD n = 0;
        if (!ReadFile(h, buffer + got, size - got, &n, nullptr)) return -1;
        if (n == 0) break;
        got += n;
    }
    return got;
}

// Whether every byte of `part` is where `whole` begins; both are read from their start.
bool IsPrefixOf(HANDLE part, HANDLE whole)
{
    std::vector<char> a(1 << 16);
    std::vector<char> b(1 << 16);
    for (;;) {
        const long long n = ReadUpTo(part, a.data(), static_cast<DWORD>(a.size()));
        if (n < 0) return false;
        if (n == 0) return true;
        if (ReadUpTo(whole, b.data(), static_cast<DWORD>(n)) != n || std::memcmp(a.data(), b.data(), static_cast<size_t>(n)) != 0)
            return false;
    }
}

// A left save file opened without sharing: that fails while the save that made it still
// has it open.
HANDLE OpenLeftSaveFile(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

std::vector<TLeftSaveFile> TidyLeftSaveFiles(const std::string& path)
{
    std::vector<TLeftSaveFile> left;
    const auto slash = path.find_last_of("\\/:");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> names;
    WIN32_FIND_DATAA data {};
    const HANDLE find = FindFirstFileA((path + ".~qr*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return left;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsLeftSaveName(data.cFileName, base))
            names.emplace_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string candidate = folder + name;
        bool nothingMore = false;
        LARGE_INTEGER size {};
        {
            Handle held(OpenLeftSaveFile(candidate));
            if (held.h == INVALID_HANDLE_VALUE || !GetFileSizeEx(held.h, &size)) continue;
            Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            nothingMore = size.QuadPart == 0 || (file.h != INVALID_HANDLE_VALUE && IsPrefixOf(held.h, file.h));
        }
        if (nothingMore && DeleteFileA(candidate.c_str())) continue;
        left.push_back({candidate, static_cast<std::uint64_t>(size.QuadPart)});
    }
    return left;
}

bool DeleteLeftSaveFile(const TLeftSaveFile& left)
{
    const auto slash = left.path.find_last_of("\\/:");
    const std::string name = slash == std::string::npos ? left.path : left.path.substr(slash + 1);
    if (name.size() <= 12 || !IsLeftSaveName(name, name.substr(0, name.size() - 12))) return false;
    {
        Handle held(OpenLeftSaveFile(left.path));
        if (held.h == INVALID_HANDLE_VALUE) return false;
    }
    return DeleteFileA(left.path.c_str()) != 0;
}
