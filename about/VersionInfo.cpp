/*
 * Turns a TVersionRecord into the rows of the version list. BuildVersionRows walks
 * VersionEntryNames and fills each entry in one of two ways: the two version numbers and the build
 * flags come from the fixed block, while the other names go to QueryString, in the string table
 * that TranslationBlock picks. Without a fixed block those three rows drop out.
 */
#include "about/VersionInfo.h"

#include "util/StrUtils.h"

#include <cstdio>

namespace {

const std::string StringFileInfo = "\\StringFileInfo\\";

} // namespace

const char* const VersionEntryNames[11] = {
    "ProductName",     "ProductVersion", "CompanyName",      "LegalCopyright",
    "LegalTrademarks", "FileDescription", "FileVersion",     "InternalName",
    "OriginalFilename", "BuildFlags",    "Comments",
};

// Tables are searched in order and the first match wins. Ignoring case matters: TranslationBlock
// writes code page 1252 as "04e4", while a table may be named "040904E4".
std::string TVersionRecord::QueryString(std::string_view subBlock) const
{
    for (const auto& table : stringTables)
        for (const auto& [name, value] : table.values)
            if (SameTextAscii(subBlock, StringFileInfo + table.block + "\\" + name)) return value;
    return {};
}

std::string VersionNumberText(std::uint32_t ms, std::uint32_t ls)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF),
                  static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFF));
    return text;
}

std::string TranslationBlock(const TVersionRecord& record)
{
    if (record.translations.empty()) return "040904E4";
    const TVersionTranslation& first = record.translations.front();
    char text[16];
    std::snprintf(text, sizeof text, "%.4x%.4x", static_cast<unsigned>(first.language),
                  static_cast<unsigned>(first.codePage));
    return text;
}

std::string BuildFlagsText(std::uint32_t fileFlags)
{
    // Ordered by name, not by bit, and this order is the output order: 0x03 gives "Debug,
    // Pre-Release".
    static const std::pair<std::uint32_t, const char*> Names[] = {
        {0x01, "Debug"}, {0x10, "Info Inferred"}, {0x04, "Patched"},
        {0x02, "Pre-Release"}, {0x08, "Private"}, {0x20, "Special"},
    };
    std::string text;
    for (const auto& [flag, name] : Names) {
        if (!(fileFlags & flag)) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

std::vector<TVersionRow> BuildVersionRows(const TVersionRecord& record)
{
    const std::string prefix = StringFileInfo + TranslationBlock(record) + "\\";
    std::vector<TVersionRow> rows;
    for (const char* name : VersionEntryNames) {
        const std::string_view entry = name;
        std::string value;
        if (entry == "ProductVersion") {
            if (record.fixed) value = VersionNumberText(record.fixed->productVersionMS, record.fixed->productVersionLS);
        } else if (entry == "FileVersion") {
            if (record.fixed) value = VersionNumberText(record.fixed->fileVersionMS, record.fixed->fileVersionLS);
        } else if (entry == "BuildFlags") {
            if (record.fixed) value = BuildFlagsText(record.fixed->fileFlags);
        } else {
            value = record.QueryString(prefix + name);
        }
        if (!value.empty()) rows.push_back({name, std::move(value)});
    }
    return rows;
}
