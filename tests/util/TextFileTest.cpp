// Text-file rules: how bytes become lines and lines become bytes.
#include "util/TextFile.h"

#include <gtest/gtest.h>

namespace {

struct TLoadCase {
    const char* name;
    std::string bytes;
    std::string editorText; // lines joined by LF
    bool noLines;
    std::string savedBytes; // what a save writes back
};

class TextFileLoad : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(TextFileLoad, SplitsAndWritesBackWithCrLf)
{
    const TLoadCase& c = GetParam();
    bool noLines = !c.noLines;
    EXPECT_EQ(FileBytesToEditorText(c.bytes, noLines), c.editorText);
    EXPECT_EQ(noLines, c.noLines);
    EXPECT_EQ(EditorTextToFileBytes(c.editorText, noLines), c.savedBytes);
    // Into a buffer used before: nothing of its earlier content stays.
    std::string reused(c.savedBytes.size() + 40, '#');
    EditorTextToFileBytes(c.editorText, noLines, reused);
    EXPECT_EQ(reused, c.savedBytes) << "into a used buffer";
    // Handed over in small pieces, the text is the same and no piece is empty or too long.
    for (const size_t pieceSize : {size_t {1}, size_t {2}, size_t {5}}) {
        std::string joined;
        bool pieceNoLines = !c.noLines;
        FileBytesToEditorTextPieces(c.bytes, pieceNoLines, pieceSize, [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            EXPECT_LE(piece.size(), pieceSize);
            joined.append(piece);
        });
        EXPECT_EQ(joined, c.editorText) << "pieces of " << pieceSize;
        EXPECT_EQ(pieceNoLines, c.noLines) << "pieces of " << pieceSize;
    }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Cases, TextFileLoad, ::testing::Values(
    TLoadCase{"empty_file_has_no_lines", "", "", true, ""},
    TLoadCase{"one_empty_line", "\r\n", "", false, "\r\n"},
    TLoadCase{"crlf", "a\r\nb\r\n", "a\nb", false, "a\r\nb\r\n"},
    TLoadCase{"lf_only", "a\nb\n", "a\nb", false, "a\r\nb\r\n"},
    TLoadCase{"cr_only", "a\rb\r", "a\nb", false, "a\r\nb\r\n"},
    TLoadCase{"mixed", "a\r\nb\nc\rd", "a\nb\nc\nd", false, "a\r\nb\r\nc\r\nd\r\n"},
    TLoadCase{"no_final_break", "abc", "abc", false, "abc\r\n"},
    TLoadCase{"lf_cr_is_two_breaks", "a\n\rb", "a\n\nb", false, "a\r\n\r\nb\r\n"},
    TLoadCase{"empty_lines_kept", "\n\n", "\n", false, "\r\n\r\n"},
    TLoadCase{"cr_before_crlf", "a\r\r\nb", "a\n\nb", false, "a\r\n\r\nb\r\n"},
    TLoadCase{"crlf_runs_move_later_lines", "ab\r\n\r\ncd\r\nef\ngh", "ab\n\ncd\nef\ngh", false,
              "ab\r\n\r\ncd\r\nef\r\ngh\r\n"},
    TLoadCase{"nul_ends_text", "ab\0cd\r\n"s, "ab", false, "ab\r\n"},
    TLoadCase{"nul_first_means_no_lines", "\0abc"s, "", true, ""},
    TLoadCase{"high_bytes_unchanged", "\x80\xff\xe9\r\n", "\x80\xff\xe9", false, "\x80\xff\xe9\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, EditorTextWithTrailingBreakKeepsTheEmptyLastLine)
{
    // The editor's last line after Enter at the end is a real, empty line.
    EXPECT_EQ(EditorTextToFileBytes("abc\n", false), "abc\r\n\r\n");
    EXPECT_EQ(EditorTextToFileBytes("", false), "\r\n");
    EXPECT_EQ(EditorTextToFileBytes("a\r\nb", false), "a\r\nb\r\n");
}

TEST(TextFile, LinesOfAValueText)
{
    EXPECT_EQ(SplitTextLines("\r\n---\r\nHash\r\n"), (std::vector<std::string>{"", "---", "Hash"}));
    EXPECT_EQ(SplitTextLines("a\rb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(JoinTextLines({"", "x"}), "\r\nx\r\n");
    EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(TextFile, ViewsWithoutStorageAreEmptyText)
{
    // A default view has a null pointer; the sanitizers stop the program if it reaches memchr.
    const std::string_view none;
    bool noLines = false;
    EXPECT_TRUE(SplitTextLines(none).empty());
    EXPECT_EQ(FileBytesToEditorText(none, noLines), "");
    EXPECT_TRUE(noLines);
    EXPECT_EQ(EditorTextToFileBytes(none, false), "\r\n");
}

// What a text does not show of its file, whether the bytes read are the whole file or stop
// at the first NUL.
TEST(TextFile, BytesNotShownAreThoseFromTheFirstNulOn)
{
    using namespace std::string_view_literals;
    const struct {
        const char* name;
        std::uint64_t fileSize;
        std::string_view read;
        std::uint64_t notShown;
    } cases[] = {
        {"no NUL", 5, "ab\r\nc"sv, 0},
        {"empty file", 0, ""sv, 0},
        {"whole file read", 9, "ab\0cd\0efg"sv.substr(0, 9), 7},
        {"read stopped at the NUL", 13, "second"sv, 7},
        {"a NUL first", 6, "\0after"sv, 6},
        {"shorter than read (changed since)", 2, "abcd"sv, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BytesNotShown(c.fileSize, c.read), c.notShown) << c.name;
}

} // namespace
