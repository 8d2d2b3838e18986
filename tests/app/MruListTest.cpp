// The recent-files list: newest first, ten at most, case-insensitive identity.
#include "app/MruList.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(MruList, MovesAKnownPathToTheTopWithoutDuplicates)
{
    TMruList list;
    list.Add("/a");
    list.Add("/b");
    list.Add("/c");
    list.Add("/A"); // the same file apart from letter case
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"/A", "/c", "/b"}));
    EXPECT_FALSE(list.Add("/A"));
}

TEST(MruList, KeepsTheTenMostRecent)
{
    TMruList list;
    for (int i = 0; i < 11; ++i) list.Add("/f" + std::to_string(i));
    ASSERT_EQ(list.Items().size(), 10u);
    EXPECT_EQ(list.Items().front(), "/f10");
    EXPECT_EQ(list.Items().back(), "/f1");
}

TEST(MruList, CaptionsNumberFromOneAndUseAForTheTenth)
{
    EXPECT_EQ(TMruList::Caption(0, "/x.webl"), "&1\t/x.webl");
    EXPECT_EQ(TMruList::Caption(8, "/y"), "&9\t/y");
    EXPECT_EQ(TMruList::Caption(9, "/z"), "&A\t/z");
}

TEST(MruList, ComparesAccentedLettersWithoutCase)
{
    EXPECT_TRUE(SameTextNoCase("/\xC9t\xE9", "/\xE9T\xC9"));
    EXPECT_FALSE(SameTextNoCase("/a", "/b"));
    EXPECT_FALSE(SameTextNoCase("\xD7", "\xF7")); // multiplication and division signs differ
}

} // namespace

// A path typed relative to the folder the program was started in must still name the same
// file when the list is used from another folder.
TEST(RecentPath, MakesRelativePathsAbsoluteAndKeepsTheRest)
{
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path absolute = here / "dir" / "x.webl";
    // Windows itself resolves ".." by name when it makes a path absolute; on POSIX ".." after
    // a symbolic link leads elsewhere, so it stays.
    const bool windows = std::filesystem::path::preferred_separator == '\\';
    const std::filesystem::path dotDot = windows ? here / "y.webl" : here / "dir" / ".." / "y.webl";
    const struct {
        const char* name;
        std::string given, stored;
    } cases[] = {
        {"relative name", "lf.webl", (here / "lf.webl").string()},
        {"dot parts dropped", (std::filesystem::path(".") / "dir" / "." / "x.webl").string(), absolute.string()},
        {"dot-dot parts", (std::filesystem::path("dir") / ".." / "y.webl").string(), dotDot.string()},
        {"absolute unchanged", absolute.string(), absolute.string()},
        {"empty unchanged", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RecentPath(c.given), c.stored) << c.name;
}
