// The recent-files list: newest first, ten at most, case-insensitive identity.
#include "app/MruList.h"

#include <gtest/gtest.h>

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
