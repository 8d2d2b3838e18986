/*
 * Maintains the recent-files list and prepares paths and menu captions for it. Add searches with
 * SamePath under the rule fixed at construction, so with IgnoreCase another spelling of a path
 * finds the same entry. It stores the path as given and does not call RecentPath, so relative
 * paths must be converted beforehand.
 */
#include "app/MruList.h"

#include "util/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Latin-1 capitals lie 32 below their small letters, as 0xC4 and 0xE4 do; 0xD7 is the
    // multiplication sign and has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}
} // namespace

bool SameTextNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return FoldCase(static_cast<unsigned char>(x)) == FoldCase(static_cast<unsigned char>(y));
    });
}

TNameCase HostNameCase() { return PathSeparator() == '\\' ? TNameCase::IgnoreCase : TNameCase::Exact; }

bool SamePath(const std::string& a, const std::string& b, TNameCase rule)
{
    return rule == TNameCase::Exact ? a == b : SameTextNoCase(a, b);
}

bool TMruList::Add(const std::string& path)
{
    const auto found = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const std::string& item) { return SamePath(item, path, FRule); });
    // A top entry that differs only in spelling goes on, so the newest spelling replaces it.
    if (found == FItems.begin() && found != FItems.end() && *found == path) return false;
    if (found != FItems.end()) FItems.erase(found);
    FItems.insert(FItems.begin(), path);
    if (FItems.size() > Capacity) FItems.resize(Capacity);
    return true;
}

std::string TMruList::Caption(size_t index, const std::string& path)
{
    // Index 0 gives "1" and index 8 gives "9".
    const char accelerator = index < 9 ? static_cast<char>('1' + index) : 'A';
    std::string caption = std::string("&") + accelerator + "\t";
    for (const char c : path) {
        if (c == '&') caption += '&';
        caption += c;
    }
    return caption;
}

std::string RecentPath(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path given(path);
    if (path.empty() || given.is_absolute()) return path;
    std::error_code error;
    const fs::path absolute = fs::absolute(given, error);
    if (error) return path;
    fs::path cleaned;
    for (const fs::path& part : absolute)
        if (part != ".") cleaned /= part;
    return cleaned.string();
}
