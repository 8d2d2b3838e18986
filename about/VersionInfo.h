#pragma once
// The version information of a program file, as the About box lists it: the fixed
// information block, the translation list and the string tables, and the eleven rows
// built from them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TFixedFileInfo {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t fileFlags = 0;
};

struct TVersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

// One string table, named by its block ("040904E4": language and code page in hex).
struct TVersionStringTable {
    std::string block;
    std::vector<std::pair<std::string, std::string>> values; // name, value
};

// A file's version data; a file without version data is the empty record.
struct TVersionRecord {
    std::optional<TFixedFileInfo> fixed;
    std::vector<TVersionTranslation> translations;
    std::vector<TVersionStringTable> stringTables;

    // The string at a sub-block path "\StringFileInfo\<block>\<name>", compared without
    // regard to letter case as the version API does; empty when there is none.
    std::string QueryString(std::string_view subBlock) const;
};

struct TVersionRow {
    std::string resource; // entry name
    std::string value;
    bool operator==(const TVersionRow&) const = default;
};

// The eleven entry names in the order of the list.
extern const char* const VersionEntryNames[11];

// "%d.%d.%d.%d": high and low word of the most significant half, then of the least.
std::string VersionNumberText(std::uint32_t ms, std::uint32_t ls);
// The first translation as "%.4x%.4x" (language, code page); "040904E4" when there is none.
std::string TranslationBlock(const TVersionRecord& record);
// The names of the set file flags, in the list's order, joined by ", ".
std::string BuildFlagsText(std::uint32_t fileFlags);

// The rows of the version list, in entry order, leaving out every entry whose value is empty.
std::vector<TVersionRow> BuildVersionRows(const TVersionRecord& record);

// The program's own version data: on Windows read from the executable's version resource,
// elsewhere the same fields embedded at build time.
TVersionRecord ProgramVersionRecord();
