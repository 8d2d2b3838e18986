// Recovery copies in the core: the file form survives any bytes and refuses cut-off copies;
// a store offers only copies of instances that are gone, never a live one's and never one
// that another instance is offering; the writer's requests keep their order.
#include "app/Recovery.h"
#include "support/TempDir.h"
#include "util/FileSystem.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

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

// What a gone instance can leave in the folder besides a whole copy: the temporary file of a
// copy's write that a kill interrupted, a copy cut short, bytes not in the copy's form. Each
// row gives the files of one gone instance "qdead"; what is offered holds every byte that
// can still be read, and only our own stale temporary files go.
struct TLeftCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // name in the folder, content
    bool damaged;                  // offered as a damaged copy
    std::string documentPath;      // as offered
    std::string bytes;             // as offered
    std::set<std::string> after;   // the folder's names after the offer (Later)
};

std::string Whole(const std::string& bytes, std::int64_t savedAt)
{
    TRecoveryRecord r = Record("/w/doc.webl", bytes);
    r.savedAt = savedAt;
    return FormatRecoveryFile(r);
}

std::string CutAfter(const std::string& file, const std::string& mark)
{
    return file.substr(0, file.find(mark) + mark.size());
}

const TLeftCase LeftCases[] = {
    {"CutOffWriteBesideAWholeCopy",
     {{"qdead.recovery", Whole("older\r\n", 100)}, {"qdead.recovery.~qr0000ABCD", CutAfter(Whole("newer text\r\n", 200), "newer")}},
     false, "/w/doc.webl", "older\r\n", {"qdead.recovery", "qdead.lock"}},
    {"WholeWriteThatMissedItsRename",
     {{"qdead.recovery", Whole("older\r\n", 100)}, {"qdead.recovery.~qr0000ABCD", Whole("newer\r\n", 200)}},
     false, "/w/doc.webl", "newer\r\n", {"qdead.recovery", "qdead.lock"}},
    {"OnlyACutOffWrite",
     {{"qdead.recovery.~qr0000ABCD", CutAfter(Whole("first line\r\nsecond", 200), "first line")}},
     true, "/w/doc.webl", "first line", {"qdead.recovery", "qdead.lock"}},
    {"CopyCutShort",
     {{"qdead.recovery", CutAfter(Whole("one\r\ntwo\r\n", 100), "one\r\nt")}, {"qdead.lock", ""}},
     true, "/w/doc.webl", "one\r\nt", {"qdead.recovery", "qdead.lock"}},
    {"NotInTheCopysForm",
     {{"qdead.recovery", "not a copy\0\xff"s}},
     true, "", "not a copy\0\xff"s, {"qdead.recovery", "qdead.lock"}},
};

class LeftOvers : public ::testing::TestWithParam<TLeftCase> {};

TEST_P(LeftOvers, AreOfferedWithWhatTheyHoldAndTheStaleWritesGo)
{
    const TLeftCase& c = GetParam();
    TTempDir dir;
    const std::string folder = dir.File("recovery");
    fs::create_directories(folder);
    for (const auto& [name, bytes] : c.files) WriteBytes(folder + "/" + name, bytes);
    std::set<std::string> names;
    for (int start = 0; start < 2; ++start) {
        TRecoveryStore store(folder);
        auto left = store.FindLeftOver();
        ASSERT_EQ(left.size(), 1u) << "start " << start;
        EXPECT_EQ(fs::path(left[0].file), fs::path(folder) / "qdead.recovery");
        EXPECT_EQ(left[0].damaged, c.damaged);
        EXPECT_EQ(left[0].record.documentPath, c.documentPath);
        EXPECT_EQ(left[0].record.bytes, c.bytes);
        EXPECT_EQ(left[0].size, ReadBytes(left[0].file).size());
        TRecoveryStore::Release(left[0]); // Later
        names = Names(folder);
        names.erase(fs::path(store.OwnFile()).replace_extension(".lock").filename().string());
        // Every start finds the same files: nothing is gained, nothing lost.
        EXPECT_EQ(names, c.after) << "start " << start;
    }
    // Discard is the one way its bytes go.
    TRecoveryStore store(folder);
    auto left = store.FindLeftOver();
    ASSERT_EQ(left.size(), 1u);
    TRecoveryStore::Discard(left[0]);
    names = Names(folder);
    EXPECT_EQ(names.size(), 1u); // the store's own lock
}

INSTANTIATE_TEST_SUITE_P(Table, LeftOvers, ::testing::ValuesIn(LeftCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary file of a live instance's write is its own: not touched.
TEST(RecoveryStore, ALiveInstancesWriteInProgressIsLeftAlone)
{
    TTempDir dir;
    const std::string folder = dir.File("recovery");
    TRecoveryStore live(folder);
    const std::string temp = live.OwnFile() + ".~qr00001234";
    WriteBytes(temp, "Quillrun recovery 1\npa");
    TRecoveryStore other(folder);
    EXPECT_TRUE(other.FindLeftOver().empty());
    EXPECT_TRUE(FileExists(temp));
}

TEST(RecoveryStore, WithoutAFolderNothingIsWrittenOrOffered)
{
    TTempDir dir;
    WriteBytes(dir.File("file"), "");
    TRecoveryStore store(dir.File("file") + "/recovery"); // a file where the folder would be
    EXPECT_FALSE(store.Enabled());
    EXPECT_TRUE(store.OwnFile().empty());
    EXPECT_TRUE(store.FindLeftOver().empty());
    EXPECT_EQ(store.Problem(), "The folder " + dir.File("file") + "/recovery cannot be made.");
}

// Every write says whether it worked: the window tells the user when copies stop working.
TEST(RecoveryWriter, ReportsAFailedWriteWithItsReasonAndTheNextGoodOne)
{
    TTempDir dir;
    const std::string folder = dir.File("recovery");
    fs::create_directories(folder);
    std::vector<std::string> reports;
    std::mutex mutex;
    TRecoveryWriter writer(folder + "/copy.recovery", [&](const std::string& failure) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(failure);
    });
    writer.Write(Record("/p", "one"));
    writer.Wait();
    fs::remove_all(folder);
    WriteBytes(folder, ""); // a file where the folder was
    writer.Write(Record("/p", "two"));
    writer.Wait();
    fs::remove(folder);
    fs::create_directories(folder);
    writer.Write(Record("/p", "three"));
    writer.Wait();
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "");
#ifdef _WIN32
    EXPECT_NE(reports[1], "");
#else
    EXPECT_EQ(reports[1], std::generic_category().message(ENOTDIR) + ".");
#endif
    EXPECT_EQ(reports[2], "");
    EXPECT_EQ(ParseRecoveryFile(ReadBytes(folder + "/copy.recovery"))->bytes, "three");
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

// A copy of the editor's text becomes the bytes a save writes. Its buffer comes back emptied
// for the next copy, also after a failed write, and a Remove lets the kept buffers go: a
// buffer used again never adds its earlier bytes to a copy.
TEST(RecoveryWriter, EditorTextsBecomeFileBytesAndTheirBuffersComeBackEmpty)
{
    TTempDir dir;
    const std::string folder = dir.File("recovery");
    const std::string file = folder + "/copy.recovery";
    std::string longText;
    for (int i = 0; longText.size() < 100000; ++i) longText += "var line" + std::to_string(i) + " = 1;\n";
    std::vector<std::string> reports;
    std::mutex mutex;
    TRecoveryWriter writer(file, [&](const std::string& failure) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(failure);
    });
    EXPECT_TRUE(writer.SpareBuffer().empty());
    writer.WriteEditorText(Record("/p", ""), longText); // no folder yet: the write fails
    writer.Wait();
    std::string spare = writer.SpareBuffer();
    EXPECT_TRUE(spare.empty());
    EXPECT_GE(spare.capacity(), longText.size()) << "a failed write keeps the buffer too";
    fs::create_directories(folder);
    const std::string texts[] = {longText, "short\nlines", "", longText.substr(0, 5000) + "\r\nend\r"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        spare.assign(text); // taken into the buffer handed back, as the window does
        writer.WriteEditorText(Record("/p", ""), std::move(spare));
        writer.Wait();
        const auto record = ParseRecoveryFile(ReadBytes(file));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->documentPath, "/p");
        EXPECT_TRUE(record->bytes == EditorTextToFileBytes(text, false)) << record->bytes.size() << " bytes";
        spare = writer.SpareBuffer();
        EXPECT_TRUE(spare.empty());
    }
    // A plain record after them is written as it is.
    writer.Write(Record("/q", "plain"));
    writer.Wait();
    EXPECT_EQ(ParseRecoveryFile(ReadBytes(file))->bytes, "plain");
    writer.WriteEditorText(Record("/p", ""), longText);
    writer.Remove();
    writer.Wait();
    EXPECT_FALSE(FileExists(file));
    EXPECT_LT(writer.SpareBuffer().capacity(), longText.size()) << "a Remove frees the kept buffers";
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_NE(reports[0], "");
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_EQ(reports[i], "") << i;
}

// Only a whole number in range replaces the delay; anything else a user could put in the
// environment keeps the default rather than copying at every key or never.
TEST(RecoveryDelay, TakesOnlyAWholeNumberInRange)
{
    const struct {
        const char* setting;
        int expected;
    } cases[] = {
        {nullptr, kRecoveryDelayMs},
        {"", kRecoveryDelayMs},
        {"0", 0},
        {"250", 250},
        {"3600000", kMaxRecoveryDelayMs},
        {"3600001", kRecoveryDelayMs},
        {"99999999999999999999", kRecoveryDelayMs},
        {"-5", kRecoveryDelayMs},
        {"-0", kRecoveryDelayMs},
        {"+5", kRecoveryDelayMs},
        {" 5", kRecoveryDelayMs},
        {"5 ", kRecoveryDelayMs},
        {"12ms", kRecoveryDelayMs},
        {"0x10", kRecoveryDelayMs},
        {"1.5", kRecoveryDelayMs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecoveryDelayMs(c.setting), c.expected) << (c.setting ? c.setting : "(unset)");
}

} // namespace
