/*
 * Checks how a version record becomes the rows of name and value that describe a program. Several
 * tests build a TVersionRecord in memory, change one part of it and compare what BuildVersionRows
 * returns; the last one takes the record embedded in the program. The fixed information gives both
 * versions and the build flags, and the string table chosen by TranslationBlock gives the other
 * texts.
 */
#include "about/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Row order is kept, so comparing the result checks which rows exist and how they are sorted,
// whatever their values.
std::vector<std::string> Names(const std::vector<TVersionRow>& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row.resource);
    return names;
}

// A missing row gives a marker text instead of an empty string, so it cannot pass for a row whose
// value is empty.
std::string ValueOf(const std::vector<TVersionRow>& rows, const std::string& name)
{
    for (const auto& row : rows)
        if (row.resource == name) return row.value;
    return "<no row>";
}

// Every string but LegalTrademarks; the string table's own version texts differ from the
// fixed information, which alone feeds the version rows.
TVersionRecord FullRecord()
{
    TVersionRecord record;
    record.fixed = TFixedFileInfo {0x00010002, 0x00030004, 0x00050006, 0x00070008, 0x02};
    record.translations = {{0x0409, 0x04E4}};
    record.stringTables = {{"040904E4",
                            {{"ProductName", "Quillrun"},
                             {"ProductVersion", "9.9 string"},
                             {"CompanyName", "Company"},
                             {"LegalCopyright", "(C) nobody"},
                             {"FileDescription", "WebL script editor"},
                             {"FileVersion", "8.8 string"},
                             {"InternalName", "quill"},
                             {"OriginalFilename", "Quillrun.exe"},
                             {"Comments", "Free"}}}};
    return record;
}

TEST(VersionRows, AllStringsButTrademarksAndPreReleaseGiveTenRowsInOrder)
{
    const std::vector<TVersionRow> expected {
        {"ProductName", "Quillrun"},
        {"ProductVersion", "5.6.7.8"},
        {"CompanyName", "Company"},
        {"LegalCopyright", "(C) nobody"},
        {"FileDescription", "WebL script editor"},
        {"FileVersion", "1.2.3.4"},
        {"InternalName", "quill"},
        {"OriginalFilename", "Quillrun.exe"},
        {"BuildFlags", "Pre-Release"},
        {"Comments", "Free"},
    };
    EXPECT_EQ(BuildVersionRows(FullRecord()), expected);
}

TEST(VersionRows, NoVersionDataGivesNoRows)
{
    EXPECT_TRUE(BuildVersionRows(TVersionRecord {}).empty());
    // Fixed information alone: zero versions still show, no flags give no row.
    TVersionRecord fixedOnly;
    fixedOnly.fixed = TFixedFileInfo {};
    EXPECT_EQ(BuildVersionRows(fixedOnly),
              (std::vector<TVersionRow> {{"ProductVersion", "0.0.0.0"}, {"FileVersion", "0.0.0.0"}}));
}

TEST(VersionRows, WithoutTranslationListTheUsEnglishTableIsRead)
{
    TVersionRecord record = FullRecord();
    record.translations.clear();
    EXPECT_EQ(TranslationBlock(record), "040904E4");
    EXPECT_EQ(ValueOf(BuildVersionRows(record), "ProductName"), "Quillrun");

    // Any other table is not looked at.
    record.stringTables.front().block = "040904B0";
    // The renamed table has the same language but another code page, 04B0, which is enough to miss
    // it. What remains comes from the fixed information.
    EXPECT_EQ(Names(BuildVersionRows(record)),
              (std::vector<std::string> {"ProductVersion", "FileVersion", "BuildFlags"}));
}

TEST(VersionRows, FirstTranslationChoosesTheTable)
{
    TVersionRecord record = FullRecord();
    record.translations = {{0x0407, 0x04B0}, {0x0409, 0x04E4}};
    // The block is written in lower-case hex and found without regard to case.
    record.stringTables.push_back({"040704B0", {{"ProductName", "Federkiel"}, {"Comments", "Kostenlos"}}});
    EXPECT_EQ(TranslationBlock(record), "040704b0");
    const auto rows = BuildVersionRows(record);
    // CompanyName and the other texts of the second table do not fill the gaps: once a table is
    // chosen, strings it lacks simply give no row.
    EXPECT_EQ(Names(rows), (std::vector<std::string> {"ProductName", "ProductVersion", "FileVersion", "BuildFlags",
                                                      "Comments"}));
    EXPECT_EQ(ValueOf(rows, "ProductName"), "Federkiel");
    EXPECT_EQ(ValueOf(rows, "Comments"), "Kostenlos");
}

TEST(VersionRows, QueryStringFollowsSubBlockPaths)
{
    const TVersionRecord record = FullRecord();
    EXPECT_EQ(record.QueryString("\\StringFileInfo\\040904E4\\ProductName"), "Quillrun");
    EXPECT_EQ(record.QueryString("\\stringfileinfo\\040904e4\\productname"), "Quillrun");
    EXPECT_EQ(record.QueryString("\\StringFileInfo\\040904E4\\LegalTrademarks"), "");
    // A name must match in full: "Product" is only the start of two existing names and finds
    // neither.
    EXPECT_EQ(record.QueryString("\\StringFileInfo\\040904E4\\Product"), "");
    EXPECT_EQ(record.QueryString("\\StringFileInfo\\040704B0\\ProductName"), "");
}

TEST(VersionRows, BuildFlagsAreNamedInListOrderNotBitOrder)
{
    // In 0x12 the bits are 0x10 (Info Inferred) and 0x02 (Pre-Release). The higher bit is named
    // first because the text follows the list of names, not the bit values.
    const struct {
        std::uint32_t flags;
        const char* text;
    } cases[] = {
        {0x00, ""},
        {0x02, "Pre-Release"},
        {0x12, "Info Inferred, Pre-Release"},
        {0x3F, "Debug, Info Inferred, Patched, Pre-Release, Private, Special"},
        {0x28, "Private, Special"},
        {0x40, ""},                    // no named flag
        {0xFFFFFFC1, "Debug"},         // unnamed bits are ignored, not masked away first
    };
    for (const auto& c : cases) EXPECT_EQ(BuildFlagsText(c.flags), c.text) << std::hex << c.flags;
}

TEST(VersionRows, VersionNumbersAreFourUnsignedWords)
{
    EXPECT_EQ(VersionNumberText(0x00010002, 0x00030004), "1.2.3.4");
    // Words with the top bit set show a signed conversion: 0xFFFF has to read 65535, not -1.
    EXPECT_EQ(VersionNumberText(0xFFFF0000, 0x0000FFFF), "65535.0.0.65535");
}

TEST(ProgramVersion, EmbeddedRecordGivesTheProgramsRows)
{
    const auto rows = BuildVersionRows(ProgramVersionRecord());
    // Nine rows, not ten: the embedded record yields no BuildFlags row, and LegalTrademarks is
    // absent as well.
    EXPECT_EQ(Names(rows), (std::vector<std::string> {"ProductName", "ProductVersion", "CompanyName",
                                                      "LegalCopyright", "FileDescription", "FileVersion",
                                                      "InternalName", "OriginalFilename", "Comments"}));
    EXPECT_EQ(ValueOf(rows, "ProductName"), "Quillrun");
    EXPECT_EQ(ValueOf(rows, "ProductVersion"), QUILLRUN_TEST_VERSION);
    EXPECT_EQ(ValueOf(rows, "FileVersion"), QUILLRUN_TEST_VERSION);
    EXPECT_EQ(ValueOf(rows, "OriginalFilename"), QUILLRUN_TEST_ORIGINAL_FILENAME);
    const std::string description = ValueOf(rows, "FileDescription");
    EXPECT_NE(description.find("WebL"), std::string::npos) << description;
    EXPECT_NE(description.find("editor"), std::string::npos) << description;
}

} // namespace
