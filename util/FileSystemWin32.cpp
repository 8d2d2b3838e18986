// Win32 file operations (ANSI API, the program's single-byte strings).
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <windows.h>

#include <cstdio>

namespace {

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
// content or what it held before.
bool PutByMove(const std::string& path, const TBytePieces& pieces)
{
    std::string temp;
    const HANDLE h = CreateTempNextTo(path, temp);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool written = false;
    {
        Handle out(h);
        written = WriteAndFlush(out.h, pieces);
    }
    if (!written || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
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

std::string ReadFileBytes(const std::string& path)
{
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.h == INVALID_HANDLE_VALUE) {
        // A folder cannot be opened so; say why, as for a device or pipe below.
        throw EQuillrunError("Cannot open file " + path + (DirectoryExists(path) ? "\nNot a regular file." : ""));
    }
    // Only files on disk: a console, a pipe or a device may never end.
    if (GetFileType(file.h) != FILE_TYPE_DISK) throw EQuillrunError("Cannot open file " + path + "\nNot a regular file.");
    std::string bytes;
    LARGE_INTEGER size {};
    if (GetFileSizeEx(file.h, &size)) bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[1 << 16];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.h, buffer, sizeof buffer, &read, nullptr))
            throw EQuillrunError("Cannot open file " + path);
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return bytes;
}

void SaveFilePieces(const std::string& path, const TBytePieces& pieces, const std::string& backupPath)
{
    const auto fail = [&path] { throw EQuillrunError("Cannot create file " + path); };
    const DWORD old = Attributes(path);
    if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        fail();
    // The old file is replaced by a new one below, so a copy of it is a safe backup.
    if (!backupPath.empty() && old != INVALID_FILE_ATTRIBUTES) MakeBackup(path, backupPath);
    if (!PutByMove(path, pieces)) fail();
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
