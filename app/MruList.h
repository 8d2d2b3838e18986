#pragma once
// The recent-files list: newest first, at most ten paths, two paths counting as one when
// the file system takes them for the same name.
#include <string>
#include <vector>

// How the file system compares file names.
enum class TNameCase {
    Exact,      // POSIX: "Case.webl" and "case.webl" are two files
    IgnoreCase, // Windows: they are one file
};
// The rule of the platform the program runs on.
TNameCase HostNameCase();

// True when the two paths name the same file under the rule.
bool SamePath(const std::string& a, const std::string& b, TNameCase rule);

class TMruList {
public:
    static constexpr size_t Capacity = 10;

    explicit TMruList(TNameCase rule = HostNameCase()) : FRule(rule) {}

    // Puts the path at the top; a path already listed moves there instead.
    // Returns true when the list changed.
    bool Add(const std::string& path);
    void Clear() { FItems.clear(); }
    const std::vector<std::string>& Items() const { return FItems; }
    bool Empty() const { return FItems.empty(); }
    TNameCase Rule() const { return FRule; }

    // The menu caption of entry i: "&", the accelerator ("1".."9", "A" for the tenth), Tab,
    // the path with each "&" doubled so that the menu shows it as typed.
    static std::string Caption(size_t index, const std::string& path);

private:
    TNameCase FRule;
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
