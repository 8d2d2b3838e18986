#include "util/DiskState.h"

#include "util/FileSystem.h"
#include "util/StrUtils.h"

#include <cstring>

namespace {

std::uint64_t HashOn(std::uint64_t hash, std::string_view bytes)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The hash of the file's text up to its first NUL, read a block at a time: nothing after
// the NUL is read, and nothing is kept.
std::uint64_t ShownTextHash(const std::string& path)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL; // the hash of no bytes
    ReadFileBlocks(path, [&hash](std::uint64_t, std::string_view block) {
        const void* nul = std::memchr(block.data(), '\0', block.size());
        if (nul) block = block.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - block.data()));
        hash = HashOn(hash, block);
        return nul == nullptr;
    });
    return hash;
}

} // namespace

std::uint64_t ContentHash(std::string_view bytes) { return HashOn(0xcbf29ce484222325ULL, bytes); }

TDiskState DiskStateNow(const std::string& path) { return {ReadFileIdentity(path), ShownTextHash(path)}; }

TDiskState DiskStateAfter(const std::string& path, std::string_view bytes)
{
    return {ReadFileIdentity(path), ContentHash(UpToNul(bytes))};
}

TDiskChange CheckDiskChange(const std::string& path, TDiskState& remembered)
{
    const TFileIdentity now = ReadFileIdentity(path);
    if (now == remembered.identity) return TDiskChange::None;
    if (!now.exists) return remembered.identity.exists ? TDiskChange::Deleted : TDiskChange::None;
    if (!remembered.identity.exists || now.size != remembered.identity.size) return TDiskChange::Changed;
    try {
        if (ShownTextHash(path) != remembered.hash) return TDiskChange::Changed;
    } catch (...) {
        return TDiskChange::Changed; // cannot tell: a save must not go on unasked
    }
    remembered.identity = now;
    return TDiskChange::None;
}
