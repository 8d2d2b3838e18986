// Recovery copies in the core: the file form survives any bytes and refuses cut-off copies;
// a store offers only copies of instances that are gone, never a live one's and never one
// that another instance is offering; the writer's requests keep their order.
#include "app/Recovery.h"
#include "support/TempDir.h"
#include "util/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

struct TRecordCase {
    const char* name;
    TRecoveryRecord record;
};

TRecoveryRecord Record(std::string path, std::string bytes, bool onDisk = true)
{
    TRecoveryRecord r;
    r.documentPath = std::move(path);
    r.savedAt = 1765800000;
    r.disk.identity = {onDisk, 2049, 1234567, 42, 1765799990123456789LL};
    r.disk.hash = 0xfedcba9876543210ULL;
    r.bytes = std::move(bytes);
    return r;
}

const TRecordCase RecordCases[] = {
    {"Unnamed", Record("", "PrintLn(1);\r\n", false)},
    {"NoLines", Record("/tmp/a.webl", "")},
    {"PathWithLineBreakAndBlanks", Record("/tmp/odd\nname with blanks.webl", "x\r\n")},
    {"TextThatLooksLikeAHeader", Record("/a", "Quillrun recovery 1\npath 3\n/b\ntext 9\r\n")},
    {"NulAndHighBytes", Record("/c", std::string("a\0b\xff\xe9\r\n", 7))},
};

class RecoveryFileForm : public ::testing::TestWithParam<TRecordCase> {};

TEST_P(RecoveryFileForm, ReadsBackWhatWasWritten)
{
    const TRecoveryRecord& in = GetParam().record;
    const auto out = ParseRecoveryFile(FormatRecoveryFile(in));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->documentPath, in.documentPath);
    EXPECT_EQ(out->savedAt, in.savedAt);
    EXPECT_EQ(out->disk, in.disk);
    EXPECT_EQ(out->bytes, in.bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryFileForm, ::testing::ValuesIn(RecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecoveryFile, ACutOffOrForeignFileIsNoCopy)
{
    const std::string whole = FormatRecoveryFile(Record("/tmp/a.webl", "one\r\ntwo\r\n"));
    EXPECT_FALSE(ParseRecoveryFile(whole.substr(0, whole.size() - 1)));          // text cut short
    EXPECT_FALSE(ParseRecoveryFile(whole + "x"));                                   // bytes behind the text
    EXPECT_FALSE(ParseRecoveryFile(whole.substr(0, whole.find("time"))));         // header cut short
    EXPECT_FALSE(ParseRecoveryFile("Quillrun recovery 2\n" + whole.substr(20)));  // another form
    EXPECT_FALSE(ParseRecoveryFile(""));
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Writes a copy for the store as its writer would.
void WriteCopy(const TRecoveryStore& store, const std::string& bytes)
{
    TRecoveryWriter writer(store.OwnFile());
    writer.Write(Record("/w/doc.webl", bytes));
    writer.Wait();
}

TEST(RecoveryStore, ALiveInstancesCopyIsNotOfferedAndAGoneOnesIs)
{
    TTempDir dir;
    const std::string folder = dir.File("state/Quillrun/recovery");
    auto first = std::make_unique<TRecoveryStore>(folder);
    ASSERT_TRUE(first->Enabled());
    WriteCopy(*first, "first's text\r\n");
    TRecoveryStore second(folder);
    ASSERT_TRUE(second.Enabled());
    EXPECT_NE(second.OwnFile(), first->OwnFile());
    EXPECT_TRUE(second.FindLeftOver().empty()); // the first instance still runs

    // The first instance ends without its normal clean-up (as a crash does): its lock goes,
    // its copy stays.
    const std::string firstCopy = first->OwnFile();
    const std::string kept = ReadBytes(firstCopy);
    first.reset();
    ASSERT_FALSE(FileExists(firstCopy)); // a normal end removes the copy: put it back as a crash leaves it
    WriteBytes(firstCopy, kept);

    auto left = second.FindLeftOver();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file, firstCopy);
    EXPECT_EQ(left[0].record.bytes, "first's text\r\n");
    EXPECT_EQ(left[0].record.documentPath, "/w/doc.webl");

    // While the second instance offers it, a third one does not see it.
    TRecoveryStore third(folder);
    EXPECT_TRUE(third.FindLeftOver().empty());
    // Later: kept for another start, which may offer it.
    TRecoveryStore::Release(left[0]);
    auto again = third.FindLeftOver();
    ASSERT_EQ(again.size(), 1u);
    TRecoveryStore::Discard(again[0]);
    EXPECT_FALSE(FileExists(firstCopy));
    EXPECT_FALSE(FileExists(again[0].lockFile));
    EXPECT_TRUE(second.FindLeftOver().empty());
}

TEST(RecoveryStore, ANormalEndLeavesNothingAndStrayLocksAreCleared)
{
    TTempDir dir;
    const std::string folder = dir.File("recovery");
    {
        TRecoveryStore store(folder);
        WriteCopy(store, "text\r\n");
        EXPECT_EQ(Names(folder).size(), 2u); // the copy and the lock
    }
    EXPECT_TRUE(Names(folder).empty());
    WriteBytes(folder + "/qdead.lock", ""); // an instance that died with nothing unsaved
    TRecoveryStore store(folder);
    EXPECT_TRUE(store.FindLeftOver().empty());
    EXPECT_EQ(Names(folder).count("qdead.lock"), 0u);
}

TEST(RecoveryStore, AnUnreadableOrForeignFileIsLeftAlone)
{
    TTempDir dir;
    const std::string folder = dir.File("recovery");
    TRecoveryStore store(folder);
    WriteBytes(folder + "/qbroken.recovery", "not a copy");
    EXPECT_TRUE(store.FindLeftOver().empty());
    EXPECT_TRUE(FileExists(folder + "/qbroken.recovery")); // nothing of the user's is deleted unasked
}

TEST(RecoveryStore, WithoutAFolderNothingIsWrittenOrOffered)
{
    TTempDir dir;
    WriteBytes(dir.File("file"), "");
    TRecoveryStore store(dir.File("file") + "/recovery"); // a file where the folder would be
    EXPECT_FALSE(store.Enabled());
    EXPECT_TRUE(store.OwnFile().empty());
    EXPECT_TRUE(store.FindLeftOver().empty());
}

TEST(RecoveryWriter, TheLastRequestWins)
{
    TTempDir dir;
    const std::string file = dir.File("copy.recovery");
    TRecoveryWriter writer(file);
    for (int i = 0; i < 50; ++i) writer.Write(Record("/p", "version " + std::to_string(i)));
    writer.Wait();
    auto record = ParseRecoveryFile(ReadBytes(file));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bytes, "version 49");
    // A remove after a write leaves no file, however soon it comes; a write after it, one.
    writer.Write(Record("/p", "late"));
    writer.Remove();
    writer.Wait();
    EXPECT_FALSE(FileExists(file));
    writer.Remove();
    writer.Write(Record("/p", "again"));
    writer.Wait();
    record = ParseRecoveryFile(ReadBytes(file));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bytes, "again");
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the text may be private
#endif
    // Nothing but the copy: no temporary file is left behind.
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"copy.recovery"});
}

} // namespace
