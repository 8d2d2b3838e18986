// The run log's text when its scratch file fails, with the real unnamed file of the process:
// cut short, cut and grown again (a hole of NULs), or overwritten behind its back, the text
// keeps a consistent line index and never hands out made-up bytes; a file that cannot grow
// (the size limit of a full disk, or no temporary folder) keeps the blocks in memory, says
// so, and spills them once there is room again.
#include "exec/LogText.h"

#include "support/ScratchFiles.h"
#include "support/TempDir.h"
#include "util/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// TMPDIR for the duration of a test.
class TTmpDir {
public:
    explicit TTmpDir(const std::string& folder)
    {
        if (const char* old = std::getenv("TMPDIR")) FOld = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TTmpDir()
    {
        if (FOld) ::setenv("TMPDIR", FOld->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> FOld;
};

constexpr std::size_t kBlock = 64;

// Lines of many lengths, CR LF and LF, some longer than a block.
std::string SomeLines()
{
    std::string s;
    for (int i = 0; s.size() < 60 * kBlock; ++i)
        s += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i * 7 % 150), 'a' + static_cast<char>(i % 26))
            + (i % 3 ? "\n" : "\r\n");
    return s + "last";
}

void AppendInChunks(TLogText& text, const std::string& s, std::size_t chunk)
{
    for (std::size_t at = 0; at < s.size(); at += chunk) text.Append(std::string_view(s).substr(at, chunk));
}

TEST(LogTextScratch, ADamagedScratchFileNeverGivesMadeUpBytesNorABrokenIndex)
{
    const struct {
        const char* name;
        void (*damage)(int fd, off_t size);
        bool firstBlockReadable;
    } cases[] = {
        {"cut to nothing", [](int fd, off_t) { ASSERT_EQ(::ftruncate(fd, 0), 0); }, false},
        {"cut in the middle", [](int fd, off_t size) { ASSERT_EQ(::ftruncate(fd, size / 2), 0); }, true},
        {"cut and grown again", [](int fd, off_t size) {
             ASSERT_EQ(::ftruncate(fd, 0), 0);
             ASSERT_EQ(::ftruncate(fd, size), 0);
         }, false},
        {"overwritten", [](int fd, off_t size) {
             const std::string other(static_cast<std::size_t>(size), '\n');
             ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), size);
         }, false},
    };
    const std::string s = SomeLines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const TTmpDir tmp(dir.Path());
        TLogText text(kBlock, 2);
        AppendInChunks(text, s, 100);
        text.FinishSpills();
        const std::vector<int> fds = ScratchDescriptorsIn(dir.Path());
        ASSERT_EQ(fds.size(), 1u);
        struct stat info {};
        ASSERT_EQ(::fstat(fds[0], &info), 0);
        ASSERT_GT(text.SpilledBytes(), 20 * kBlock);
        c.damage(fds[0], info.st_size);

        // Every line keeps its place: in order, within the text, found again from its start.
        std::size_t previousEnd = 0;
        for (std::size_t line = 0; line < text.LineCount(); ++line) {
            const std::size_t start = text.LineStart(line);
            const std::size_t end = text.LineEnd(line);
            ASSERT_LE(start, end) << line;
            ASSERT_LE(end, text.Size()) << line;
            ASSERT_LE(previousEnd, start) << line;
            ASSERT_EQ(text.LineOf(start), line) << line;
            previousEnd = end;
        }
        EXPECT_EQ(text.LineCount(), std::count(s.begin(), s.end(), '\n') + 1);
        // What is shown is each byte as written or, where it cannot be read back, a blank or
        // a line break: never a NUL or another made-up byte.
        const std::string shown = text.Text(0, text.Size());
        ASSERT_EQ(shown.size(), s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            if (shown[i] != s[i]) {
                ASSERT_TRUE(shown[i] == ' ' || shown[i] == '\n') << "byte " << i;
            }
        EXPECT_EQ(shown.substr(text.SpilledBytes()), s.substr(text.SpilledBytes())) << "the bytes in memory";
        EXPECT_EQ(shown.substr(0, kBlock) == s.substr(0, kBlock), c.firstBlockReadable);
        ASSERT_FALSE(text.ReadError().empty());

        // Copying and saving raise instead, with the reason; the pieces handed out before are
        // the bytes as written.
        try {
            (void)text.ExactText(0, text.Size());
            ADD_FAILURE() << "ExactText gave a damaged text";
        } catch (const EQuillrunError& e) {
            EXPECT_EQ(std::string(e.what()), UnreadableLogMessage(text.ReadError()));
        }
        std::string saved;
        EXPECT_THROW(text.EachPiece(0, text.Size(), [&saved](std::string_view piece) {
            saved += piece;
            return true;
        }), EQuillrunError);
        EXPECT_LT(saved.size(), text.SpilledBytes());
        EXPECT_EQ(saved, s.substr(0, saved.size()));
        // What is still in memory is copied as usual.
        EXPECT_EQ(text.ExactText(text.SpilledBytes(), text.Size()), s.substr(text.SpilledBytes()));
    }
}

// The writer held after its first write (its listener waits): the blocks it still has are
// read from their memory, as written; only the written one counts as spilled; the text asks
// the run to wait once too many wait for the writer; let go, the writer puts every block at
// its place in the file, in order.
TEST(LogTextScratch, BlocksWithTheWriterAreReadFromMemoryAndWrittenInOrder)
{
    TTempDir dir;
    const TTmpDir tmp(dir.Path());
    struct TLatch {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int finished = 0;
        void Open()
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            changed.notify_all();
        }
    } latch;
    TLogText text(kBlock, 2);
    // Opened before the text goes, also when a check fails on the way.
    const struct TOpenAtEnd {
        TLatch& latch;
        ~TOpenAtEnd() { latch.Open(); }
    } openAtEnd {latch};
    text.SetSpillListener([&latch] {
        std::unique_lock<std::mutex> lock(latch.mutex);
        ++latch.finished;
        latch.changed.notify_all();
        latch.changed.wait(lock, [&latch] { return latch.open; });
    });
    const std::string s = SomeLines();
    AppendInChunks(text, s, 100);
    {
        std::unique_lock<std::mutex> lock(latch.mutex);
        latch.changed.wait(lock, [&latch] { return latch.finished >= 1; });
    }
    text.TakeSpills();
    EXPECT_EQ(text.SpilledBytes(), kBlock) << "only the first write is done";
    EXPECT_FALSE(text.HasRoom()) << "more than kMostQueuedBlocks blocks wait for the writer";
    EXPECT_EQ(text.ExactText(0, text.Size()), s);
    EXPECT_EQ(text.LineCount(), std::count(s.begin(), s.end(), '\n') + 1);
    const std::vector<int> fds = ScratchDescriptorsIn(dir.Path());
    ASSERT_EQ(fds.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::fstat(fds[0], &info), 0);
    const std::size_t slot = kBlock + TLogText::kPeekBytes - 1;
    EXPECT_EQ(static_cast<std::size_t>(info.st_size), slot);

    latch.Open();
    text.FinishSpills();
    EXPECT_TRUE(text.HasRoom());
    EXPECT_GE(text.SpilledBytes() + 3 * kBlock, text.Size());
    // Each block at its place in the file: its bytes and the first ones of the next.
    for (std::size_t block = 0; block < text.SpilledBytes() / kBlock; ++block) {
        std::string bytes(slot, '\0');
        ASSERT_EQ(::pread(fds[0], bytes.data(), slot, static_cast<off_t>(block * slot)), static_cast<ssize_t>(slot));
        ASSERT_EQ(bytes, s.substr(block * kBlock, slot)) << "block " << block;
    }
    EXPECT_EQ(text.ExactText(0, text.Size()), s);
    EXPECT_TRUE(text.ReadError().empty());
}

TEST(LogTextScratch, AFileThatCannotGrowKeepsItsBlocksUntilThereIsRoom)
{
    const struct {
        const char* name;
        bool missingFolder; // else a file size limit
        int error;
    } cases[] = {
        {"file size limit (a full disk)", false, EFBIG},
        {"no temporary folder", true, ENOENT},
    };
    const std::string s = SomeLines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string folder = c.missingFolder ? dir.File("gone") : dir.Path();
        const TTmpDir tmp(folder);
        std::optional<TFileSizeLimit> limit;
        // Room for three blocks and their guards.
        if (!c.missingFolder) limit.emplace(3 * (kBlock + TLogText::kPeekBytes - 1));
        TLogText text(kBlock, 2);
        AppendInChunks(text, s, 100);
        text.FinishSpills();
        EXPECT_TRUE(text.SpillBlocked());
        EXPECT_EQ(text.SpillError(), std::strerror(c.error));
        EXPECT_EQ(text.SpilledBytes(), c.missingFolder ? 0 : 3 * kBlock);
        // A new try is made in the background; it fails as well and the blocks still wait.
        EXPECT_FALSE(text.HasRoom()) << "room while the cause lasts";
        text.FinishSpills();
        EXPECT_TRUE(text.SpillBlocked());
        EXPECT_FALSE(text.HasRoom()) << "room while the cause lasts";
        text.FinishSpills();
        EXPECT_EQ(text.SpilledBytes(), c.missingFolder ? 0 : 3 * kBlock);
        EXPECT_EQ(text.ExactText(0, text.Size()), s) << "nothing lost while blocked";

        if (c.missingFolder) ASSERT_TRUE(std::filesystem::create_directory(folder));
        else ASSERT_TRUE(limit->Set(RLIM_INFINITY));
        // The try under way may have started before the room was made: one more at most.
        for (int attempt = 0; attempt < 2 && !text.HasRoom(); ++attempt) text.FinishSpills();
        EXPECT_TRUE(text.HasRoom());
        EXPECT_FALSE(text.SpillBlocked());
        EXPECT_GE(text.SpilledBytes() + 3 * kBlock, text.Size()) << "the waiting blocks were not spilled";
        EXPECT_EQ(text.ExactText(0, text.Size()), s);
        EXPECT_TRUE(text.ReadError().empty());
        // And the text goes on spilling as it grows.
        const std::size_t spilled = text.SpilledBytes();
        AppendInChunks(text, s, 100);
        text.FinishSpills();
        EXPECT_GT(text.SpilledBytes(), spilled);
        EXPECT_EQ(text.ExactText(0, text.Size()), s + s);
    }
}

} // namespace
