// A save killed before it renamed its new file into place leaves that file next to the
// user's. What is ours and held by no living save goes, when it holds nothing the user's file
// does not hold; what still holds other text is handed to the caller, never deleted unasked.
#include "support/ForkedChild.h"
#include "support/TempDir.h"
#include "util/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The one name in folder that is not among known.
std::string NewName(const std::string& folder, const std::set<std::string>& known)
{
    std::string found;
    for (const std::string& name : Entries(folder))
        if (!known.count(name)) found = name;
    return found;
}

// Files that look like ours but are not, or not a save's new text: never touched.
const std::set<std::string> Decoys{"x.webl.~qr1234",          // too short
                                   "x.webl.~qr1234abcd",      // lower-case digits
                                   "x.webl.~qk1234ABCD",      // the old content kept during a save in place
                                   "y.webl.~qr1234ABCD",      // another file's
                                   "x.webl.~qr0000ABCD.txt"}; // something after it

struct TKillCase {
    const char* name;
    std::string old;       // the user's file before the save
    std::string before;    // what the save writes before it is killed
    bool offered;          // the left file holds text the user's file does not
};

const TKillCase KillCases[] = {
    {"killed_while_writing_other_text", "old text\r\n", "new text that was never fin", true},
    {"killed_before_writing_anything", "old text\r\n", "", false},
    {"killed_after_writing_what_the_file_begins_with", "same start, then more\r\n", "same start", false},
    {"killed_after_writing_the_same_text", "same\r\n", "same\r\n", false},
    {"killed_after_writing_a_longer_text", "same\r\n", "same\r\nand more", true},
};

class LeftSaveFile : public ::testing::TestWithParam<TKillCase> {};

TEST_P(LeftSaveFile, OfAKilledSaveIsDeletedOnlyWhenItHoldsNothingMore)
{
    const TKillCase& c = GetParam();
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    WriteBytes(path, c.old);
    for (const std::string& decoy : Decoys) WriteBytes(dir.File(decoy), "the user's " + decoy);
    std::set<std::string> known = Decoys;
    known.insert("x.webl");

    // A real save in a child, killed with SIGKILL while it writes.
    TStoppableChild save([&](const std::function<void()>& reached) {
        SaveFilePieces(path, [&](const std::function<bool(std::string_view)>& put) {
            if (!put(c.before)) return false;
            reached();
            return put(" and the rest\r\n");
        });
    });
    ASSERT_TRUE(save.WaitReached());
    save.Kill();
    const std::string left = NewName(dir.Path(), known);
    ASSERT_FALSE(left.empty()) << "the killed save left nothing";
    EXPECT_EQ(left.substr(0, 10), "x.webl.~qr");
    EXPECT_EQ(ReadBytes(path), c.old) << "the user's file changed";

    const std::vector<TLeftSaveFile> offered = TidyLeftSaveFiles(path);
    if (c.offered) {
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].path, dir.File(left));
        EXPECT_EQ(offered[0].size, c.before.size());
        EXPECT_EQ(ReadBytes(dir.File(left)), c.before) << "an offered file was changed";
        // Asked again next time, until the user decides.
        EXPECT_EQ(TidyLeftSaveFiles(path).size(), 1u);
        EXPECT_TRUE(DeleteLeftSaveFile(offered[0]));
    } else {
        EXPECT_TRUE(offered.empty());
    }
    EXPECT_EQ(Entries(dir.Path()), known);
    EXPECT_EQ(ReadBytes(path), c.old);
    for (const std::string& decoy : Decoys) EXPECT_EQ(ReadBytes(dir.File(decoy)), "the user's " + decoy);
}

INSTANTIATE_TEST_SUITE_P(Table, LeftSaveFile, ::testing::ValuesIn(KillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The new file of a save that is still going on is neither deleted nor offered, even an
// empty one; the save then finishes as usual. Nor is one named so that another user made.
TEST(LeftSaveFiles, OfALivingSaveOrAnotherUserAreLeftAlone)
{
    TTempDir dir;
    const std::string path = dir.File("x.webl");
    WriteBytes(path, "old text\r\n");
    for (const std::string& before : {std::string(), std::string("new text")}) {
        SCOPED_TRACE(before);
        TStoppableChild save([&](const std::function<void()>& reached) {
            SaveFilePieces(path, [&](const std::function<bool(std::string_view)>& put) {
                if (!put(before)) return false;
                reached();
                return put(" saved\r\n");
            });
        });
        ASSERT_TRUE(save.WaitReached());
        const std::string living = NewName(dir.Path(), {"x.webl"});
        ASSERT_FALSE(living.empty());
        EXPECT_TRUE(TidyLeftSaveFiles(path).empty());
        EXPECT_FALSE(DeleteLeftSaveFile({dir.File(living), before.size()}));
        EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"x.webl", living}));
        ASSERT_TRUE(save.GoOn());
        EXPECT_EQ(ReadBytes(path), before + " saved\r\n");
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"x.webl"});
    }

    if (!CanSwitchToNobody()) GTEST_SKIP() << "needs root to make a file of another user";
    const std::string others = dir.File("x.webl.~qr0123ABCD");
    WriteBytes(others, "");
    ASSERT_EQ(::chown(others.c_str(), NobodyUid, NobodyGid), 0);
    EXPECT_TRUE(TidyLeftSaveFiles(path).empty());
    EXPECT_FALSE(DeleteLeftSaveFile({others, 0}));
    EXPECT_TRUE(std::filesystem::exists(others));
}

// A symbolic link is saved into the file it points to, so that is where a left file lies.
TEST(LeftSaveFiles, AreLookedForNextToTheFileALinkPointsTo)
{
    TTempDir dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
    const std::string target = dir.File("real/x.webl");
    WriteBytes(target, "old\r\n");
    const std::string link = dir.File("link.webl");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    TStoppableChild save([&](const std::function<void()>& reached) {
        SaveFilePieces(link, [&](const std::function<bool(std::string_view)>& put) {
            if (!put("other")) return false;
            reached();
            return true;
        });
    });
    ASSERT_TRUE(save.WaitReached());
    save.Kill();
    const std::vector<TLeftSaveFile> offered = TidyLeftSaveFiles(link);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].path.substr(0, target.size() + 4), target + ".~qr");
}

} // namespace
