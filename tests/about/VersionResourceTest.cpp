// Version rows read from real version resources: the test program's own (the program's
// resource script is linked into it) and a library built from a resource of known content.
#include "about/VersionInfo.h"
#include "about/VersionInfoWin32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Takes the folder from the running program's own path, so the fixture is found whatever the
// current directory is. The cut is made just after the last backslash, which keeps the separator
// in front of the name.
std::string BesideTestProgram(const std::string& name)
{
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, n);
    return file.substr(0, file.find_last_of('\\') + 1) + name;
}

TEST(VersionResource, FixtureGivesTenRowsFromTheTableTheTranslationNames)
{
    const TVersionRecord record = ReadVersionRecord(BesideTestProgram("version_fixture.dll"));
    ASSERT_TRUE(record.fixed.has_value());
    EXPECT_EQ(record.fixed->fileFlags, 0x02u);
    ASSERT_EQ(record.translations.size(), 1u);
    EXPECT_EQ(record.translations[0].language, 0x0407);
    EXPECT_EQ(record.translations[0].codePage, 1200);
    // The block name is both numbers as four hex digits each: language 0x0407, then code page
    // 1200, which is 0x04B0.
    EXPECT_EQ(TranslationBlock(record), "040704b0");

    // The file version has one word at its upper limit, 65535, and one at zero, so a lost or
    // sign-extended half would show here.
    const std::vector<TVersionRow> expected = {
        {"ProductName", "Fixture product"},
        {"ProductVersion", "6.7.8.9"},
        {"CompanyName", "Fixture company"},
        {"LegalCopyright", "(C) fixture"},
        {"FileDescription", "Fixture WebL script editor"},
        {"FileVersion", "1.65535.0.7"},
        {"InternalName", "fixture"},
        {"OriginalFilename", "version_fixture.dll"},
        {"BuildFlags", "Pre-Release"},
        {"Comments", "Fixture comments"},
    };
    EXPECT_EQ(BuildVersionRows(record), expected);
}

TEST(VersionResource, ProgramResourceIsReadFromTheExecutable)
{
    const TVersionRecord record = ProgramVersionRecord();
    ASSERT_TRUE(record.fixed.has_value());
    EXPECT_EQ(record.fixed->fileFlags, 0u);
    ASSERT_EQ(record.translations.size(), 1u);
    EXPECT_EQ(record.translations[0].language, 0x0409);
    // 1252 is 0x04E4, the second half of the table's name.
    EXPECT_EQ(record.translations[0].codePage, 1252);
    // The translation gives "040904e4", the script names the table "040904E4": the lookup
    // ignores letter case, as the system's does.
    const auto rows = BuildVersionRows(record);
    // Without this check an empty result would skip the loop below and its expectations would
    // never run.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_NE(row.resource, "LegalTrademarks");
        EXPECT_NE(row.resource, "BuildFlags");
        EXPECT_FALSE(row.value.empty()) << row.resource;
    }
    EXPECT_EQ(rows.size(), 9u);
}

TEST(VersionResource, FileWithoutResourceGivesNoRows)
{
    TTempDir dir;
    const std::string text = dir.File("plain.txt");
    WriteBytes(text, "no version data here");
    // Two different failures must end alike: a file that exists but holds no version resource, and
    // a path with no file behind it.
    for (const std::string& path : {text, dir.File("missing.exe")}) {
        SCOPED_TRACE(path);
        const TVersionRecord record = ReadVersionRecord(path);
        EXPECT_FALSE(record.fixed.has_value());
        EXPECT_TRUE(BuildVersionRows(record).empty());
    }
}

} // namespace
