// The recent-files list: newest first, ten at most, one entry per file as the file system
// names it.
#include "app/MruList.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(MruList, MovesAKnownPathToTheTopWithoutDuplicates)
{
    struct Case {
        const char* name;
        TNameCase rule;
        std::vector<std::string> expected;
    } cases[] = {
        // "/A" and "/a" are two files on POSIX, one on Windows.
        {"exact names", TNameCase::Exact, {"/A", "/c", "/b", "/a"}},
        {"letter case ignored", TNameCase::IgnoreCase, {"/A", "/c", "/b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMruList list(c.rule);
        list.Add("/a");
        list.Add("/b");
        list.Add("/c");
        EXPECT_TRUE(list.Add("/A"));
        EXPECT_EQ(list.Items(), c.expected);
        EXPECT_FALSE(list.Add("/A"));
        EXPECT_TRUE(list.Add("/c")); // a known path moves to the top, once
        EXPECT_EQ(list.Items().front(), "/c");
        EXPECT_EQ(list.Items().size(), c.expected.size());
    }
}

TEST(MruList, ThePlatformRuleIsTheFileSystems)
{
    // Two names differing in letter case: the file system's own answer whether they are one
    // file decides how the list must count them.
    TTempDir dir;
    const std::string upper = dir.File("Case.webl");
    const std::string lower = dir.File("case.webl");
    std::ofstream(upper) << "x";
    const bool oneFile = std::filesystem::exists(lower);
    EXPECT_EQ(HostNameCase(), oneFile ? TNameCase::IgnoreCase : TNameCase::Exact);
    TMruList list;
    list.Add(upper);
    list.Add(lower);
    EXPECT_EQ(list.Items().size(), oneFile ? 1u : 2u);
}

TEST(MruList, KeepsTheTenMostRecent)
{
    TMruList list;
    for (int i = 0; i < 11; ++i) list.Add("/f" + std::to_string(i));
    ASSERT_EQ(list.Items().size(), 10u);
    EXPECT_EQ(list.Items().front(), "/f10");
    EXPECT_EQ(list.Items().back(), "/f1");
}

TEST(MruList, CaptionsNumberFromOneAndShowThePathAsTyped)
{
    struct Case { size_t index; const char* path; const char* caption; };
    for (const Case& c : {Case{0, "/x.webl", "&1\t/x.webl"}, Case{8, "/y", "&9\t/y"}, Case{9, "/z", "&A\t/z"},
                          // an ampersand of the path is no accelerator
                          Case{1, "/tom & jerry.webl", "&2\t/tom && jerry.webl"},
                          Case{2, "/a&&b&", "&3\t/a&&&&b&&"}}) {
        EXPECT_EQ(TMruList::Caption(c.index, c.path), c.caption) << c.path;
    }
}

TEST(SamePath, FollowsTheRule)
{
    struct Case { const char* a; const char* b; bool exact, ignoreCase; };
    for (const Case& c : {Case{"/a/X.webl", "/a/X.webl", true, true}, Case{"/a/X.webl", "/a/x.webl", false, true},
                          Case{"/\xC9t\xE9", "/\xE9T\xC9", false, true}, Case{"/a", "/b", false, false},
                          Case{"/a", "/a ", false, false}}) {
        EXPECT_EQ(SamePath(c.a, c.b, TNameCase::Exact), c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(SamePath(c.a, c.b, TNameCase::IgnoreCase), c.ignoreCase) << c.a << " / " << c.b;
    }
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
