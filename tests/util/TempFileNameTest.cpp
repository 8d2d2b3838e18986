/*
 * Checks how a temporary file's name is put together from folder, prefix, hex number and
 * extension, and how the name is reserved by creating an empty file. The formatting is tested
 * alone; the other tests call MakeTempFileName on the real file system, mostly inside a TestFolder
 * that removes what they leave. A frozen clock forces repeated draws in one of them.
 */
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "util/TempFileName.h"

#include "util/TestFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(FormatTempFileName, PadsToFiveUpperCaseHexDigits)
{
    // Five digits are a minimum, not a fixed width: 255 is padded to 000FF, while 0x3A9F07C keeps
    // its seven digits.
    struct Case { std::uint32_t number; const char* digits; };
    for (const Case& c : {Case{0, "00000"}, Case{255, "000FF"}, Case{0xABCDE, "ABCDE"},
                          Case{0x3A9F07C, "3A9F07C"}, Case{2147483646u, "7FFFFFFE"}}) {
        EXPECT_EQ(FormatTempFileName("", "~wl", c.number, "webl"), std::string("~wl") + c.digits + ".webl");
    }
    // The folder is joined as it is: no separator is added.
    EXPECT_EQ(FormatTempFileName("C:\\tmp", "~wl", 255, "webl"), "C:\\tmp~wl000FF.webl");
}

// Puts a backslash before each character that is special in a regular expression, so a folder such
// as "a.b" matches only itself.
std::string Escaped(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

TEST(MakeTempFileName, ReservesAnEmptyFileWithCutPrefix)
{
    TestFolder folder;
    const std::string dir = folder.path() + "/";
    // Of the prefix "~wlong" only the first three characters are used, as the pattern below shows.
    const std::string name = MakeTempFileName("~wlong", "webl", dir, true);
    EXPECT_TRUE(std::regex_match(name, std::regex(Escaped(dir) + "~wl[0-9A-F]{5,8}\\.webl"))) << name;
    ASSERT_TRUE(FileExists(name));
    EXPECT_EQ(ReadFileBytes(name), "");

    const std::string shortPrefix = MakeTempFileName("q", "tmp", dir, false);
    EXPECT_TRUE(std::regex_match(shortPrefix, std::regex(Escaped(dir) + "q[0-9A-F]{5,8}\\.tmp"))) << shortPrefix;
    EXPECT_FALSE(FileExists(shortPrefix)) << "without create nothing is reserved";
}

// Seeding from the clock on every call: within one millisecond the first draw repeats,
// so only the existence test and the create-new reservation keep the names apart.
TEST(MakeTempFileName, SameMillisecondGivesDistinctReservedFiles)
{
    TestFolder folder;
    const std::string dir = folder.path() + "/";
    const TTimeOfDayMs frozen = [] { return 43200000u; };

    // Nothing is created here, so the same seed leads to the same free name twice.
    EXPECT_EQ(MakeTempFileName("~wl", "webl", dir, false, frozen),
              MakeTempFileName("~wl", "webl", dir, false, frozen));

    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back(MakeTempFileName("~wl", "webl", dir, true, frozen));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(FileExists(names[i])) << names[i];
        for (size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
    }
}

TEST(MakeTempFileName, FolderWithoutSeparatorIsJoinedDirectly)
{
    TestFolder folder;
    const std::string joined = folder.path() + "/run";
    const std::string name = MakeTempFileName("~wl", "webl", joined, true);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(name.rfind(joined + "~wl", 0), 0u) << name;
    EXPECT_TRUE(FileExists(name)) << "the file lies in the parent folder, its name starting with 'run~wl'";
}

TEST(MakeTempFileName, EmptyFolderMeansSystemTemporaryFolder)
{
    const std::string name = MakeTempFileName("~wl", "webl", "", true);
    EXPECT_EQ(name.rfind(SystemTempFolder() + "~wl", 0), 0u) << name;
    EXPECT_TRUE(FileExists(name));
    // This file lies outside any TestFolder and would otherwise stay behind.
    DeleteFileIfExists(name);
}

TEST(MakeTempFileName, GivesUpNamingTheFolder)
{
    TestFolder folder;
    const std::string missing = folder / "missing/";
    try {
        // The folder does not exist, so no name in it can be reserved; the call must end with an
        // error and not go on trying.
        MakeTempFileName("~wl", "webl", missing, true);
        FAIL() << "no error raised";
    } catch (const EQuillrunError& e) {
        EXPECT_STREQ(e.what(), ("Cannot create a temporary file in " + missing).c_str());
    }
}

} // namespace
