#include "util/FileSystem.h"

#include "util/Errors.h"

#include <algorithm>
#include <cstring>

bool HasExtension(const std::string& path)
{
    const auto nameStart = path.find_last_of(std::string("/") + PathSeparator() + ":");
    const auto dot = path.rfind('.');
    return dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
}

std::string BackupPathFor(const std::string& path)
{
    return (HasExtension(path) ? path.substr(0, path.rfind('.')) : path) + ".bak";
}

TBytePieces OnePiece(std::string_view bytes)
{
    return [bytes](const std::function<bool(std::string_view)>& put) { return put(bytes); };
}

void SaveFileBytes(const std::string& path, std::string_view bytes, const std::string& backupPath)
{
    SaveFilePieces(path, OnePiece(bytes), backupPath);
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    bool first = true;
    ReadFileBlocks(path, [&](std::uint64_t fileSize, std::string_view block) {
        if (first && fileSize > 0) bytes.reserve(static_cast<size_t>(fileSize));
        first = false;
        bytes.append(block);
        return true;
    });
    return bytes;
}

namespace {

// "1024 MB" for whole megabytes, else the count of bytes.
std::string SizeText(std::uint64_t bytes)
{
    const std::uint64_t mb = 1 << 20;
    if (bytes >= mb && bytes % mb == 0) return std::to_string(bytes / mb) + " MB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

TShownText ReadShownText(const std::string& path, std::uint64_t maxBytes)
{
    const auto tooLarge = [&] {
        throw EQuillrunError("Cannot open file " + path + "\nThe file is too large to edit: its text is longer than "
                             + SizeText(maxBytes) + ".");
    };
    // A file larger than the limit may still show little (a NUL early on): it is looked
    // through first without keeping anything, and refused when no NUL comes in time.
    std::uint64_t seen = 0;
    bool ends = false;
    ReadFileBlocks(path, [&](std::uint64_t fileSize, std::string_view block) {
        if (fileSize <= maxBytes) {
            ends = true;
            return false;
        }
        const size_t look = static_cast<size_t>(std::min<std::uint64_t>(block.size(), maxBytes + 1 - seen));
        if (std::memchr(block.data(), '\0', look)) {
            ends = true;
            return false;
        }
        seen += look;
        return seen <= maxBytes;
    });
    if (!ends && seen > maxBytes) tooLarge();

    TShownText shown;
    bool first = true;
    ReadFileBlocks(path, [&](std::uint64_t fileSize, std::string_view block) {
        if (first) {
            shown.fileSize = fileSize;
            // Room for a whole ordinary file at once; a large one may show only a little (a
            // sparse file, a binary file), so its text grows as it is read.
            if (fileSize <= std::min<std::uint64_t>(maxBytes, 64 << 20)) shown.bytes.reserve(static_cast<size_t>(fileSize));
            first = false;
        }
        const void* nul = std::memchr(block.data(), '\0', block.size());
        const size_t take = nul ? static_cast<size_t>(static_cast<const char*>(nul) - block.data()) : block.size();
        if (shown.bytes.size() + take > maxBytes) tooLarge(); // it grew since it was looked at
        shown.bytes.append(block.data(), take);
        return nul == nullptr;
    });
    // A file that grew while it was read: its size is at least what was read.
    shown.fileSize = std::max<std::uint64_t>(shown.fileSize, shown.bytes.size());
    return shown;
}
