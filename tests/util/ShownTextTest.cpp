// Opening reads what the editor shows and nothing more: the text ends at the first NUL, and
// a text too long for the editor is refused whole. A 2 GB sparse file (NULs from its first
// byte) is read as an empty text without reading its 2 GB.
#include "support/TempDir.h"
#include "util/DiskState.h"
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

struct TShownCase {
    const char* name;
    std::string bytes;
    std::uint64_t maxBytes;
    std::string shown;  // what is read; ignored when refused
    bool refused;
};

std::string Xs(size_t n) { return std::string(n, 'x'); }

const TShownCase ShownCases[] = {
    {"no_nul", "a\r\nb\nc\rd\r\n", 1 << 20, "a\r\nb\nc\rd\r\n", false},
    {"empty", "", 1 << 20, "", false},
    {"nul_in_the_middle", std::string("abc\0def", 7), 1 << 20, "abc", false},
    {"nul_first", std::string("\0abc", 4), 1 << 20, "", false},
    // The NUL in a later block than the first, and right at a block's start.
    {"nul_in_the_second_block", Xs(70000) + std::string("\0", 1) + "tail", 1 << 20, Xs(70000), false},
    {"nul_at_a_block_start", Xs(65536) + std::string("\0", 1) + "tail", 1 << 20, Xs(65536), false},
    {"text_as_long_as_the_limit", Xs(16), 16, Xs(16), false},
    {"text_over_the_limit", Xs(17), 16, "", true},
    {"large_file_whose_nul_comes_early", Xs(10) + std::string(90, '\0'), 16, Xs(10), false},
    {"nul_right_after_the_limit", Xs(16) + std::string("\0", 1) + Xs(100), 16, Xs(16), false},
    {"nul_after_the_limit", Xs(20) + std::string("\0", 1) + Xs(100), 16, "", true},
    {"large_text_over_a_small_limit", Xs(200000), 100000, "", true},
};

class ShownText : public ::testing::TestWithParam<TShownCase> {};

TEST_P(ShownText, EndsAtTheFirstNulAndRefusesWhatIsTooLong)
{
    const TShownCase& c = GetParam();
    TTempDir dir;
    const std::string path = dir.File("file.webl");
    WriteBytes(path, c.bytes);
    try {
        const TShownText shown = ReadShownText(path, c.maxBytes);
        EXPECT_FALSE(c.refused) << "read " << shown.bytes.size() << " bytes";
        EXPECT_TRUE(shown.bytes == c.shown) << shown.bytes.size() << " bytes instead of " << c.shown.size();
        EXPECT_EQ(shown.fileSize, c.bytes.size());
    } catch (const EQuillrunError& e) {
        EXPECT_TRUE(c.refused) << e.what();
        const std::string limit = c.maxBytes >= (1 << 20) ? std::to_string(c.maxBytes >> 20) + " MB"
                                                           : std::to_string(c.maxBytes) + " bytes";
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file " + path + "\nThe file is too large to edit: its text is longer than " + limit + ".");
    }
    // The file is never touched by reading it.
    EXPECT_TRUE(ReadBytes(path) == c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, ShownText, ::testing::ValuesIn(ShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Bytes this process has read from files so far (the kernel's count in /proc/self/io).
std::uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A 2 GB sparse file, as `truncate -s 2G` makes it, after an optional text.
std::string SparseFile(const TTempDir& dir, const std::string& head)
{
    const std::string path = dir.File("sparse.webl");
    WriteBytes(path, head);
    EXPECT_EQ(::truncate(path.c_str(), off_t(2) << 30), 0);
    return path;
}

TEST(ShownTextOfASparseFile, ReadsOnlyUpToItsFirstNul)
{
    if (!std::filesystem::exists("/proc/self/io")) GTEST_SKIP() << "no count of read bytes here";
    for (const std::string& head : {std::string(), std::string("PrintLn(\"hi\");\r\n")}) {
        SCOPED_TRACE(head.size());
        TTempDir dir;
        const std::string path = SparseFile(dir, head);
        const std::uint64_t before = BytesReadSoFar();
        const TShownText shown = ReadShownText(path, MaxEditorTextBytes);
        const std::uint64_t read = BytesReadSoFar() - before;
        EXPECT_EQ(shown.bytes, head);
        EXPECT_EQ(shown.fileSize, std::uint64_t(2) << 30);
        EXPECT_LE(read, 1u << 20) << "read " << read << " bytes of a file that shows " << head.size();
        EXPECT_LE(shown.bytes.capacity(), 1u << 20) << "memory taken for bytes that are not shown";

        // Telling whether another program changed it reads no more than that either.
        TDiskState state = DiskStateAfter(path, shown.bytes);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
        const std::uint64_t beforeCheck = BytesReadSoFar();
        EXPECT_EQ(CheckDiskChange(path, state), TDiskChange::None);
        EXPECT_LE(BytesReadSoFar() - beforeCheck, 1u << 20);
    }
}

#endif

// A change after the NUL is not shown, so it is no change for the document; one before it is.
TEST(DiskStateOfAFileWithANul, ComparesTheShownText)
{
    TTempDir dir;
    const std::string path = dir.File("zero-byte.webl");
    const std::string bytes("shown\0hidden", 12);
    WriteBytes(path, bytes);
    TDiskState state = DiskStateAfter(path, bytes);
    WriteBytes(path, std::string("shown\0HIDDEN", 12));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_EQ(CheckDiskChange(path, state), TDiskChange::None);
    WriteBytes(path, std::string("SHOWN\0HIDDEN", 12));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    EXPECT_EQ(CheckDiskChange(path, state), TDiskChange::Changed);
}

} // namespace
