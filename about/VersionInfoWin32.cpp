// Version data read from a file's version resource; the program's own from its executable.
#include "about/VersionInfoWin32.h"

#include <windows.h>
#include <winver.h>

#include <cstring>
#include <vector>

TVersionRecord ReadVersionRecord(const std::string& path)
{
    TVersionRecord record;
    DWORD handle = 0;
    // A size of 0 also covers a file that cannot be read; the result is the empty record either
    // way.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return record;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return record;

    // VerQueryValueA points value into data, so whatever is kept must be copied out before data
    // goes.
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(data.data(), "\\", &value, &length) && value && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        record.fixed = TFixedFileInfo {fixed->dwFileVersionMS, fixed->dwFileVersionLS, fixed->dwProductVersionMS,
                                       fixed->dwProductVersionLS, fixed->dwFileFlags};
    }
    // Must come before the string table, whose block name is taken from the first pair read here.
    if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length) && value) {
        const auto* words = static_cast<const WORD*>(value);
        // The length is in bytes and a translation is two words, language first: 8 bytes are 4
        // words, so i takes 0 and 2. A lone last word is skipped.
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2)
            record.translations.push_back({words[i], words[i + 1]});
    }
    // The strings of the one table the list reads.
    TVersionStringTable table {TranslationBlock(record), {}};
    for (const char* name : VersionEntryNames) {
        const std::string subBlock = "\\StringFileInfo\\" + table.block + "\\" + name;
        if (!VerQueryValueA(data.data(), subBlock.c_str(), &value, &length) || !value || length == 0) continue;
        const auto* text = static_cast<const char*>(value);
        // Ends the text at its first zero character and never reads past the reported length.
        table.values.emplace_back(name, std::string(text, strnlen(text, length)));
    }
    record.stringTables.push_back(std::move(table));
    return record;
}

TVersionRecord ProgramVersionRecord()
{
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length equal to the buffer size means the path was cut off, and a cut path could name
    // another file.
    if (length == 0 || length >= MAX_PATH) return {};
    return ReadVersionRecord(path);
}
