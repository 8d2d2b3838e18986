/*
 * Does the scratch file's work through a Win32 handle that shares the file with no other open and
 * takes the file with it when closed. Each transfer names its own offset through At and repeats in
 * pieces until the range is complete; SystemText turns failure codes into the text kept for the
 * caller.
 */
#include "util/ScratchFile.h"

#include "util/FileSystem.h"
#include "util/TempFileName.h"

#include <windows.h>

#include <string>

namespace {

HANDLE Handle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// Splits the offset into the two 32-bit halves Win32 wants: 0x100000005 becomes Offset 5 and
// OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED where {};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

// System messages usually end in a full stop and a line break, which are cut off; a code without a
// message becomes its number, such as "error 1234".
std::string SystemText(DWORD code)
{
    char text[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                             sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.')) --n;
    return n > 0 ? std::string(text, n) : "error " + std::to_string(code);
}

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t kMostPerCall = 1u << 30;

} // namespace

bool TScratchFile::Open()
{
    Close();
    const std::string folder = SystemTempFolder();
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string path = MakeTempFileName("~qr", "tmp", folder, false);
        // Not shared, kept in the cache where it can be, and gone when its handle closes.
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            FHandle = reinterpret_cast<std::intptr_t>(file);
            return true;
        }
        // Only a taken name can be cured by a new one; any other error ends the attempts.
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    FWriteError = SystemText(GetLastError());
    return false;
}

bool TScratchFile::WriteAt(std::uint64_t offset, const char* data, std::size_t size)
{
    if (!IsOpen()) return false;
    while (size > 0) {
        OVERLAPPED where = At(offset);
        DWORD written = 0;
        // A DWORD holds 32 bits, so a size of 4 GiB cast directly would become 0. With the cap it
        // goes as four calls of 1 GiB.
        const auto ask = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
        if (!WriteFile(Handle(FHandle), data, ask, &written, &where) || written == 0) {
            FWriteError = SystemText(written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError());
            return false;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

bool TScratchFile::ReadAt(std::uint64_t offset, char* data, std::size_t size) const
{
    if (!IsOpen()) return false;
    while (size > 0) {
        OVERLAPPED where = At(offset);
        DWORD read = 0;
        const auto ask = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
        if (!ReadFile(Handle(FHandle), data, ask, &read, &where)) {
            // A read that starts at or past the end can fail with this code; one that succeeds
            // with 0 bytes is caught below, and both give the same reason.
            FReadError = GetLastError() == ERROR_HANDLE_EOF ? kScratchFileEndsEarly : SystemText(GetLastError());
            return false;
        }
        if (read == 0) {
            FReadError = kScratchFileEndsEarly;
            return false;
        }
        data += read;
        size -= read;
        offset += read;
    }
    return true;
}

void TScratchFile::Close()
{
    if (!IsOpen()) return;
    CloseHandle(Handle(FHandle));
    FHandle = kNone;
}
