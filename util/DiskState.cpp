#include "util/DiskState.h"

#include "util/FileSystem.h"

std::uint64_t ContentHash(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

TDiskState DiskStateAfter(const std::string& path, std::string_view bytes)
{
    return {ReadFileIdentity(path), ContentHash(bytes)};
}

TDiskChange CheckDiskChange(const std::string& path, TDiskState& remembered)
{
    const TFileIdentity now = ReadFileIdentity(path);
    if (now == remembered.identity) return TDiskChange::None;
    if (!now.exists) return remembered.identity.exists ? TDiskChange::Deleted : TDiskChange::None;
    if (!remembered.identity.exists || now.size != remembered.identity.size) return TDiskChange::Changed;
    try {
        if (ContentHash(ReadFileBytes(path)) != remembered.hash) return TDiskChange::Changed;
    } catch (...) {
        return TDiskChange::Changed; // cannot tell: a save must not go on unasked
    }
    remembered.identity = now;
    return TDiskChange::None;
}
