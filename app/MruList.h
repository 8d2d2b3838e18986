#pragma once
// The recent-files list: newest first, at most ten paths, two paths that differ only in
// letter case counting as one.
#include <string>
#include <vector>

class TMruList {
public:
    static constexpr size_t Capacity = 10;

    // Puts the path at the top; a path already listed moves there instead.
    // Returns true when the list changed.
    bool Add(const std::string& path);
    void Clear() { FItems.clear(); }
    const std::vector<std::string>& Items() const { return FItems; }
    bool Empty() const { return FItems.empty(); }

    // The menu caption of entry i: "&", the accelerator ("1".."9", "A" for the tenth), Tab, path.
    static std::string Caption(size_t index, const std::string& path);

private:
    std::vector<std::string> FItems;
};

// The path as the list keeps it: absolute, so that it names the same file when the program
// is started later from another folder. A relative path is taken from the current folder;
// "." parts are dropped; ".." parts are kept on POSIX (after a symbolic link they lead
// elsewhere), while Windows resolves them by name as it always does.
std::string RecentPath(const std::string& path);

// Case-insensitive comparison of single-byte text (the letters A-Z and a-z, and the
// accented letters of the Latin-1 code page).
bool SameTextNoCase(const std::string& a, const std::string& b);
