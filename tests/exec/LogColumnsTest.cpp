// The run log's grid: cells of UTF-8 characters, stray bytes and tabs, and the checkpoints
// of long lines that grow in pieces of any size.
#include "exec/LogColumns.h"
#include "exec/LogText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(LogColumns, CharacterLengths)
{
    struct TCase {
        const char* name;
        std::string text;
        size_t bytes;
    } cases[] = {
        {"ascii", "a", 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"four bytes", "\xF0\x9F\x98\x80", 4},
        {"stray continuation", "\x80", 1},
        {"overlong lead", "\xC0\xAF", 1},
        {"surrogate", "\xED\xA0\x80", 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 1},
        {"cut short", "\xE2\x82", 1},
        {"lead then ascii", "\xC3" "a", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharBytes(c.text), c.bytes);
        EXPECT_EQ(CharBytes(c.text, false), 1u);
    }
}

TEST(LogColumns, CellsOfShortLines)
{
    EXPECT_EQ(LineCells(""), 0u);
    EXPECT_EQ(LineCells("abc"), 3u);
    EXPECT_EQ(LineCells("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(LineCells("\x80\x81"), 2u);
    EXPECT_EQ(LineCells("\tx"), 9u);
    EXPECT_EQ(LineCells("abc\tx"), 9u);
    EXPECT_EQ(LineCells("12345678\tx"), 17u);
    EXPECT_EQ(LineCells("\xC3\xA9t\xC3\xA9", false), 5u);
}

// Wide characters (CJK, Hangul, full-width forms, emoji) take two cells, so that the next
// character is drawn beside them, not over them.
TEST(LogColumns, WideCharactersTakeTwoCells)
{
    const struct {
        const char* name;
        std::string line;
        size_t cells;
    } cases[] = {
        {"CJK ideograph", "a\xE7\x95\x8C" "b", 4},                 // a 界 b
        {"Hangul syllable", "\xED\x95\x9C", 2},                    // 한
        {"full-width letter", "\xEF\xBC\xA1", 2},                  // Ａ
        {"emoji", "\xF0\x9F\x98\x80!", 3},                         // 😀!
        {"supplementary ideograph", "\xF0\xA0\x80\x80", 2},        // U+20000
        {"narrow symbol", "\xE2\x82\xAC", 1},                      // €
        {"half-width katakana", "\xEF\xBD\xB1", 1},                // ｱ
        {"last of a range", "\xEF\xBF\xA6", 2},                    // U+FFE6
        {"first after a range", "\xEF\xBF\xA7", 1},                // U+FFE7
        {"Hangul jamo start", "\xE1\x84\x80", 2},                  // U+1100
        {"tab after a wide character", "\xE7\x95\x8C\tx", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineCells(c.line), c.cells);
        if (c.line.find('\t') == std::string::npos) {
            EXPECT_EQ(LineCells(c.line, false), c.line.size()) << "single-byte code pages have no wide characters";
        }
    }
    // Places on the grid: the character after a wide one starts two cells on, and both cells
    // of the wide one belong to it.
    const TLineBytes line(std::string_view("a\xE7\x95\x8C" "b"));
    TLineCells cells;
    cells.Extend(line);
    EXPECT_EQ(cells.CellOf(line, 1), 1u);
    EXPECT_EQ(cells.CellOf(line, 4), 3u);
    EXPECT_EQ(cells.AtCell(line, 2).byte, 1u);
    EXPECT_EQ(cells.AtCell(line, 3).byte, 4u);
}

// A long line of mixed characters, fed in pieces of several sizes (cutting characters in
// two): the checkpoints must give the same places as a scan from the start.
TEST(LogColumns, GrowingLongLinesAgreeWithAScanFromTheStart)
{
    std::string line;
    const char* pieces[] = {"abc", "\t", "\xE2\x82\xAC", "\xC3\xA9", "\x80", "xyz\t", "\xF0\x9F\x98\x80"};
    for (int i = 0; line.size() < 3 * TLineCells::kCheckpointBytes + 100; ++i) line += pieces[i % 7];

    // The reference: every character's byte and first cell, from the start.
    std::vector<TLineCells::TPlace> starts;
    size_t cell = 0;
    for (size_t at = 0; at < line.size();) {
        starts.push_back({at, cell});
        const size_t n = CharBytes(std::string_view(line).substr(at));
        cell = CellAfter(std::string_view(line).substr(at, n), cell);
        at += n;
    }
    const size_t total = cell;

    for (const size_t piece : {size_t{1}, size_t{3}, size_t{1000}, line.size()}) {
        SCOPED_TRACE(piece);
        TLineCells cells;
        for (size_t known = piece; known < line.size(); known += piece)
            cells.Extend(std::string_view(line).substr(0, known));
        cells.Extend(std::string_view(line));
        EXPECT_EQ(cells.Cells(), total);
        for (size_t i = 0; i < starts.size(); i += 7) {
            const auto [byte, first] = starts[i];
            EXPECT_EQ(cells.CellOf(std::string_view(line), byte), first) << byte;
            const auto place = cells.AtCell(std::string_view(line), first);
            EXPECT_EQ(place.byte, byte) << first;
            EXPECT_EQ(place.cell, first);
        }
        // A cell inside a tab belongs to the tab; cells past the end give the end.
        const auto tab = std::string_view(line).find('\t');
        const auto place = cells.AtCell(std::string_view(line), cells.CellOf(std::string_view(line), tab) + 2);
        EXPECT_EQ(place.byte, tab);
        EXPECT_EQ(cells.AtCell(std::string_view(line), total + 5).byte, line.size());
        EXPECT_EQ(cells.CellOf(std::string_view(line), line.size()), total);
    }
}

// The same line lying in the log's blocks of a few bytes each, after another line: every
// character read in one piece, the places the same as for the line in one piece.
TEST(LogColumns, LinesSpreadOverBlocksGiveTheSamePlaces)
{
    std::string line;
    const char* pieces[] = {"\xF0\x9F\x98\x80", "a", "\t", "\xE2\x82\xAC", "\xC3", "\xC3\xA9"};
    for (int i = 0; line.size() < 2 * TLineCells::kCheckpointBytes + 50; ++i) line += pieces[i % 6];
    TLineCells whole;
    whole.Extend(std::string_view(line));

    for (const size_t block : {size_t {4}, size_t {5}, size_t {7}}) {
        SCOPED_TRACE(block);
        // All in memory: the blocks are the point here, not the scratch file (whose tiny
        // blocks would each be read back on their own).
        TLogText text(block, SIZE_MAX);
        text.Append("before\r\n");
        const size_t start = text.Size();
        TLineCells cells;
        for (size_t at = 0; at < line.size(); at += 61) {
            text.Append(std::string_view(line).substr(at, 61));
            cells.Extend(TLineBytes(text, start, text.Size()));
        }
        const TLineBytes bytes(text, start, text.LineEnd(1));
        ASSERT_EQ(bytes.size(), line.size());
        EXPECT_EQ(cells.Cells(), whole.Cells());
        for (size_t byte = 0; byte < line.size(); byte += 3) {
            EXPECT_EQ(bytes.CharAt(byte, true), TLineBytes(std::string_view(line)).CharAt(byte, true)) << byte;
            EXPECT_EQ(cells.CellOf(bytes, byte), whole.CellOf(std::string_view(line), byte)) << byte;
        }
        for (size_t cell = 0; cell <= whole.Cells(); cell += 5) {
            EXPECT_EQ(cells.AtCell(bytes, cell).byte, whole.AtCell(std::string_view(line), cell).byte) << cell;
            EXPECT_EQ(cells.AtCell(bytes, cell).cell, whole.AtCell(std::string_view(line), cell).cell) << cell;
        }
    }
}

// A line scanned only as far as a view needs, a little more at each step as it grows, then
// to its end: every answer within the scanned part, and in the end everything, matches the
// line scanned whole.
TEST(LogColumns, ScanningOnlyThroughACellGivesTheSamePlaces)
{
    std::string line;
    const std::string pieces[] = {"abc", "\t", "\xE2\x82\xAC", "x", "\xC3\xA9", std::string(50, 'z')};
    for (int i = 0; line.size() < 12 * TLineCells::kCheckpointBytes; ++i) line += pieces[i % 6];
    TLineCells whole;
    whole.Extend(std::string_view(line));

    TLineCells partial;
    for (size_t shown = 0; shown < line.size(); shown += 5000) {
        const std::string_view grown = std::string_view(line).substr(0, std::min(line.size(), shown + 7001));
        const size_t through = shown / 3;
        partial.Extend(grown, through);
        EXPECT_LT(partial.Cells(), through + 2 * TLineCells::kCheckpointBytes) << "scanned far past the cell asked for";
        for (size_t cell = through > 300 ? through - 300 : 0; cell <= through; cell += 7) {
            const auto got = partial.AtCell(grown, cell);
            const auto want = whole.AtCell(std::string_view(line), cell);
            if (want.byte >= grown.size()) break; // not yet arrived
            ASSERT_EQ(got.byte, want.byte) << cell;
            ASSERT_EQ(got.cell, want.cell) << cell;
        }
    }
    partial.Extend(std::string_view(line));
    EXPECT_EQ(partial.Cells(), whole.Cells());
    for (size_t byte = 0; byte <= line.size(); byte += 97)
        ASSERT_EQ(partial.CellOf(std::string_view(line), byte), whole.CellOf(std::string_view(line), byte)) << byte;
}

} // namespace
