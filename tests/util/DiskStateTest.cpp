// Telling a file changed by another program from one that was only touched: the table of
// what can happen to a document's file between a load and the next look at it.
#include "support/TempDir.h"
#include "util/DiskState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

struct TDiskCase {
    const char* name;
    std::function<void(const std::string& path)> change; // what another program does
    TDiskChange expected;
};

void MoveTimeOn(const std::string& path)
{
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
}

const TDiskCase DiskCases[] = {
    {"Untouched", [](const std::string&) {}, TDiskChange::None},
    {"TouchedOnly", [](const std::string& p) { MoveTimeOn(p); }, TDiskChange::None},
    {"RewrittenWithTheSameBytes",
     [](const std::string& p) {
         WriteBytes(p, "line one\r\nline two\r\n");
         MoveTimeOn(p);
     },
     TDiskChange::None},
    {"ReplacedByANewFileWithTheSameBytes",
     [](const std::string& p) {
         // As a checkout does: a new file (new inode) renamed over the name.
         WriteBytes(p + ".new", "line one\r\nline two\r\n");
         fs::rename(p + ".new", p);
         MoveTimeOn(p);
     },
     TDiskChange::None},
    {"SameSizeOtherBytes",
     [](const std::string& p) {
         WriteBytes(p, "line ONE\r\nline two\r\n");
         MoveTimeOn(p);
     },
     TDiskChange::Changed},
    {"Grown", [](const std::string& p) { WriteBytes(p, "line one\r\nline two\r\nthree\r\n"); }, TDiskChange::Changed},
    {"Emptied", [](const std::string& p) { WriteBytes(p, ""); }, TDiskChange::Changed},
    {"Deleted", [](const std::string& p) { fs::remove(p); }, TDiskChange::Deleted},
};

class DiskChange : public ::testing::TestWithParam<TDiskCase> {};

TEST_P(DiskChange, ComparedWithTheStateAfterLoading)
{
    TTempDir dir;
    const std::string path = dir.File("script.webl");
    const std::string bytes = "line one\r\nline two\r\n";
    WriteBytes(path, bytes);
    TDiskState remembered = DiskStateAfter(path, bytes);
    ASSERT_TRUE(remembered.identity.exists);
    GetParam().change(path);
    EXPECT_EQ(CheckDiskChange(path, remembered), GetParam().expected);
    // A change seen once is seen again until the state is taken anew; no change stays none.
    EXPECT_EQ(CheckDiskChange(path, remembered), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DiskChange, ::testing::ValuesIn(DiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A touch with the same bytes is read once: afterwards the new identity is the remembered one.
TEST(DiskState, ATouchWithTheSameBytesIsTakenAsTheNewState)
{
    TTempDir dir;
    const std::string path = dir.File("a.webl");
    WriteBytes(path, "x\r\n");
    TDiskState remembered = DiskStateAfter(path, "x\r\n");
    MoveTimeOn(path);
    EXPECT_EQ(CheckDiskChange(path, remembered), TDiskChange::None);
    EXPECT_EQ(remembered.identity, ReadFileIdentity(path));
}

// A file that appears where the document had none (a name whose file was deleted and then
// written again by someone else) is a change; no file before and after is none.
TEST(DiskState, AFileWhereThereWasNoneIsAChange)
{
    TTempDir dir;
    const std::string path = dir.File("b.webl");
    TDiskState remembered = DiskStateAfter(path, "");
    EXPECT_FALSE(remembered.identity.exists);
    EXPECT_EQ(CheckDiskChange(path, remembered), TDiskChange::None);
    WriteBytes(path, "");
    EXPECT_EQ(CheckDiskChange(path, remembered), TDiskChange::Changed);
}

} // namespace
