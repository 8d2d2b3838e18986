// The run log's text store: bytes in blocks that never move, the line index (also when a
// CR LF is cut in two between appends), pieces that never split a character, and the moves
// by character and by word. Every case is fed in several chunk sizes into several block sizes,
// so that chunk ends and block ends fall everywhere. Old blocks go to the scratch file: with
// small blocks and a small memory budget every text here crosses that boundary, and random
// chunkings of random text are checked against a plain reference.
#include "exec/LogText.h"

#include "exec/LogColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct TLineRef {
    size_t start, end;
};

// Lines as a plain scan sees them: CR LF, CR and LF each end one.
std::vector<TLineRef> ReferenceLines(const std::string& text)
{
    std::vector<TLineRef> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back({start, i});
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back({start, text.size()});
    return lines;
}

struct TCase {
    const char* name;
    std::string text;
};

const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> cases = {
        {"lf", "one\ntwo\nthree\n"},
        {"crlf", "one\r\ntwo\r\n\r\nthree"},
        {"lone-cr", "progress 10%\rprogress 20%\rdone\n"},
        {"cr-then-lf-later", "a\r" "\n" "b\r" "\r\n" "\n\r"},
        {"empty", ""},
        {"breaks-only", "\n\n\r\n\r\r\n"},
        {"utf8-and-tabs", "\t\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80 x\n\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"long-line", std::string(3000, 'x') + "\r\n" + std::string(10, 'y')},
    };
    return cases;
}

TEST(LogText, BytesAndLinesWhateverTheChunksAndBlocks)
{
    for (const TCase& c : Cases())
        for (const size_t block : {size_t {4}, size_t {5}, size_t {7}, TLogText::kDefaultBlockBytes})
            for (const size_t chunk : {size_t {1}, size_t {2}, size_t {3}, size_t {7}, size_t {1} << 20}) {
                SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(block) + " chunk " + std::to_string(chunk));
                TLogText text(block, 2);
                for (size_t at = 0; at < c.text.size(); at += chunk) text.Append(std::string_view(c.text).substr(at, chunk));
                ASSERT_EQ(text.Size(), c.text.size());
                EXPECT_EQ(text.Text(0, text.Size()), c.text);
                EXPECT_EQ(text.Text(1, 6), c.text.substr(std::min<size_t>(1, c.text.size()), 5));

                const std::vector<TLineRef> lines = ReferenceLines(c.text);
                ASSERT_EQ(text.LineCount(), lines.size());
                for (size_t line = 0; line < lines.size(); ++line) {
                    EXPECT_EQ(text.LineStart(line), lines[line].start) << line;
                    EXPECT_EQ(text.LineEnd(line), lines[line].end) << line;
                }
                for (size_t position = 0; position < c.text.size(); ++position) {
                    const std::string_view peek = text.Peek(position);
                    ASSERT_GE(peek.size(), std::min(TLogText::kPeekBytes, c.text.size() - position)) << position;
                    EXPECT_EQ(peek, std::string_view(c.text).substr(position, peek.size())) << position;
                    const size_t line = text.LineOf(position);
                    EXPECT_LE(lines[line].start, position);
                    EXPECT_TRUE(line + 1 == lines.size() || position < lines[line + 1].start) << position;
                }
            }
}

// The widest line counts its bytes, a tab as a whole tab stop, and is not reset by a CR LF
// cut in two.
TEST(LogText, WidestLine)
{
    TLogText text(4);
    text.Append("abc\r");
    text.Append("\nabcdef\t");
    EXPECT_EQ(text.WidestCells(), 14u);
    text.Append("\rxy");
    EXPECT_EQ(text.WidestCells(), 14u);
    text.Append(std::string(20, 'z'));
    EXPECT_EQ(text.WidestCells(), 22u);
}

TEST(LogText, MovesByCharacterAndByWord)
{
    // "é" and "€" are word bytes, as every byte from 0x80 is.
    const std::string s = "ab, \xC3\xA9t\xE2\x82\xAC_1  !x";
    for (const size_t block : {size_t {4}, size_t {5}, TLogText::kDefaultBlockBytes}) {
        SCOPED_TRACE(block);
        TLogText text(block, 1);
        text.Append(s);
        // Character by character, forwards and back.
        std::vector<size_t> starts;
        for (size_t at = 0; at < s.size(); at = text.PositionAfter(at, true)) starts.push_back(at);
        EXPECT_EQ(starts, (std::vector<size_t> {0, 1, 2, 3, 4, 6, 7, 10, 11, 12, 13, 14, 15}));
        EXPECT_EQ(text.PositionAfter(s.size(), true), s.size());
        for (size_t i = starts.size() - 1; i > 0; --i) EXPECT_EQ(text.PositionBefore(starts[i], true), starts[i - 1]);
        EXPECT_EQ(text.PositionBefore(s.size(), true), s.size() - 1);
        EXPECT_EQ(text.PositionBefore(0, true), 0u);
        EXPECT_EQ(text.PositionAfter(4, false), 5u); // bytes of a code page
        EXPECT_EQ(text.PositionBefore(6, false), 5u);

        const struct {
            size_t from, left, right;
        } words[] = {{0, 0, 4}, {2, 0, 4}, {4, 0, 15}, {8, 4, 15}, {12, 4, 15}, {15, 4, 16}, {16, 15, 16}};
        for (const auto& w : words) {
            EXPECT_EQ(text.WordLeft(w.from), w.left) << w.from;
            EXPECT_EQ(text.WordRight(w.from), w.right) << w.from;
        }
        EXPECT_EQ(text.WordAround(7), (std::pair<size_t, size_t> {4, 12}));
        EXPECT_EQ(text.WordAround(12), (std::pair<size_t, size_t> {4, 12}));
        EXPECT_EQ(text.WordAround(13), (std::pair<size_t, size_t> {13, 13}));
    }
}

// Random text rich in line breaks, tabs and UTF-8, appended in random chunks into small
// blocks of which only one or two stay in memory: every query is checked against the plain
// scan, at every position, so the answers from spilled blocks (read back, their line starts
// found again) must match those from memory.
struct TSpillCase {
    const char* name;
    size_t block;
    size_t memoryBlocks;
    size_t bytes;
    unsigned seed;
};

void PrintTo(const TSpillCase& c, std::ostream* os) { *os << c.name; }

std::string RandomText(std::mt19937& random, size_t size)
{
    static const std::vector<std::string> parts = {"\r\n", "\n", "\r", "\t", "word", "_x9", " ", ", ",
                                                   "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", std::string(1, '\0')};
    std::string text;
    while (text.size() < size) text += parts[random() % parts.size()];
    text.resize(size);
    return text;
}

class LogTextSpill : public testing::TestWithParam<TSpillCase> {};

TEST_P(LogTextSpill, EveryQueryMatchesThePlainScanAcrossTheSpilledBoundary)
{
    const TSpillCase& c = GetParam();
    std::mt19937 random(c.seed);
    const std::string s = RandomText(random, c.bytes);
    TLogText text(c.block, c.memoryBlocks);
    for (size_t at = 0; at < s.size();) {
        const size_t n = std::min<size_t>(s.size() - at, 1 + random() % (3 * c.block));
        text.Append(std::string_view(s).substr(at, n));
        at += n;
    }
    ASSERT_EQ(text.Size(), s.size());
    // Reads while the writer may still hold blocks: from their memory until written.
    EXPECT_EQ(text.Text(0, text.Size()), s);
    text.FinishSpills();
    // All but the newest blocks went to the scratch file.
    EXPECT_GE(text.SpilledBytes() + (c.memoryBlocks + 1) * c.block, s.size());
    EXPECT_GT(text.SpilledBytes(), 0u);
    EXPECT_EQ(text.Text(0, text.Size()), s);

    const std::vector<TLineRef> lines = ReferenceLines(s);
    ASSERT_EQ(text.LineCount(), lines.size());
    // Lines from the far end first, then from the start: both orders reload blocks.
    for (size_t k = 0; k < lines.size(); ++k) {
        const size_t line = k % 2 ? k / 2 : lines.size() - 1 - k / 2;
        ASSERT_EQ(text.LineStart(line), lines[line].start) << line;
        ASSERT_EQ(text.LineEnd(line), lines[line].end) << line;
    }
    // The widest line, whose lines were cut anywhere by the appends: its bytes, and a whole
    // tab stop for each of its tabs.
    size_t widest = 0;
    for (const TLineRef& ref : lines) {
        const std::string_view content = std::string_view(s).substr(ref.start, ref.end - ref.start);
        widest = std::max(widest, content.size() + (kTabCells - 1) * static_cast<size_t>(std::count(content.begin(), content.end(), '\t')));
    }
    EXPECT_EQ(text.WidestCells(), widest);
    size_t line = 0;
    for (size_t position = 0; position <= s.size(); ++position) {
        while (line + 1 < lines.size() && lines[line + 1].start <= position) ++line;
        ASSERT_EQ(text.LineOf(position), line) << position;
        if (position == s.size()) break;
        ASSERT_EQ(text.At(position), s[position]) << position;
        const std::string_view peek = text.Peek(position);
        ASSERT_GE(peek.size(), std::min(TLogText::kPeekBytes, s.size() - position)) << position;
        ASSERT_EQ(peek, std::string_view(s).substr(position, peek.size())) << position;
    }
    // Stretches that begin and end in spilled blocks, in memory, and across both.
    for (int k = 0; k < 200; ++k) {
        const size_t a = random() % (s.size() + 1);
        const size_t b = random() % (s.size() + 1);
        ASSERT_EQ(text.Text(std::min(a, b), std::max(a, b)), s.substr(std::min(a, b), std::max(a, b) - std::min(a, b)));
    }
    // The same stretches a block at a time, as a save writes them: no piece crosses a block's
    // end, and a put that refuses stops the walk there.
    for (int k = 0; k < 200; ++k) {
        const size_t a = random() % (s.size() + 1);
        const size_t b = random() % (s.size() + 1);
        const size_t start = std::min(a, b);
        const size_t end = std::max(a, b);
        std::string joined;
        size_t at = start;
        ASSERT_TRUE(text.EachPiece(start, end, [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            EXPECT_EQ(at / c.block, (at + piece.size() - 1) / c.block) << "a piece crosses a block's end at " << at;
            joined += piece;
            at += piece.size();
            return true;
        }));
        ASSERT_EQ(joined, s.substr(start, end - start));
    }
    int calls = 0;
    EXPECT_FALSE(text.EachPiece(0, text.Size(), [&](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

// Words and characters across the boundary: words against a plain walk over the bytes,
// characters against the same text held wholly in memory.
TEST_P(LogTextSpill, WordsAndCharactersAcrossTheSpilledBoundary)
{
    const TSpillCase& c = GetParam();
    std::mt19937 random(c.seed + 1);
    const std::string s = RandomText(random, c.bytes);
    TLogText text(c.block, c.memoryBlocks);
    for (size_t at = 0; at < s.size(); at += c.block + 1) text.Append(std::string_view(s).substr(at, c.block + 1));
    text.FinishSpills();
    ASSERT_GT(text.SpilledBytes(), 0u);
    TLogText inMemory;
    inMemory.Append(s);
    ASSERT_EQ(inMemory.SpilledBytes(), 0u);
    const auto word = [&](size_t i) {
        const auto b = static_cast<unsigned char>(s[i]);
        return b >= 0x80 || b == '_' || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    };
    for (size_t p = 0; p <= s.size(); ++p) {
        size_t left = p;
        while (left > 0 && !word(left - 1)) --left;
        while (left > 0 && word(left - 1)) --left;
        size_t right = p;
        while (right < s.size() && word(right)) ++right;
        while (right < s.size() && !word(right)) ++right;
        size_t start = p, end = p;
        while (start > 0 && word(start - 1)) --start;
        while (end < s.size() && word(end)) ++end;
        ASSERT_EQ(text.WordLeft(p), left) << p;
        ASSERT_EQ(text.WordRight(p), right) << p;
        ASSERT_EQ(text.WordAround(p), (std::pair<size_t, size_t> {start, end})) << p;
        for (const bool utf8 : {true, false}) {
            ASSERT_EQ(text.PositionAfter(p, utf8), inMemory.PositionAfter(p, utf8)) << p;
            ASSERT_EQ(text.PositionBefore(p, utf8), inMemory.PositionBefore(p, utf8)) << p;
        }
    }
}

const TSpillCase kSpillCases[] = {
    {"Block4Memory1", 4, 1, 3000, 1},
    {"Block5Memory2", 5, 2, 4000, 2},
    {"Block7Memory1", 7, 1, 5000, 3},
    {"Block64Memory2", 64, 2, 20000, 4},
    {"Block4096Memory2", 4096, 2, 60000, 5},
};
INSTANTIATE_TEST_SUITE_P(Cases, LogTextSpill, testing::ValuesIn(kSpillCases),
                         [](const testing::TestParamInfo<TSpillCase>& info) { return std::string(info.param.name); });

// A CR at the very end of a block, its LF in the next append, and the block spilled only
// after: the line start moves past the LF also when a block boundary lies between them.
TEST(LogText, CrLfCutAtABlockEndBeforeTheBlockIsSpilled)
{
    for (const size_t block : {size_t {4}, size_t {5}, size_t {8}}) {
        SCOPED_TRACE(block);
        TLogText text(block, 1);
        std::string s;
        for (int round = 0; round < 20; ++round) {
            const std::string head = std::string(block - 1 - s.size() % block, 'a') + "\r";
            text.Append(head);
            text.Append("\n");
            s += head + "\n";
        }
        text.Append("tail");
        s += "tail";
        text.FinishSpills();
        ASSERT_GT(text.SpilledBytes(), 0u);
        const std::vector<TLineRef> lines = ReferenceLines(s);
        ASSERT_EQ(text.LineCount(), lines.size());
        for (size_t line = 0; line < lines.size(); ++line) {
            EXPECT_EQ(text.LineStart(line), lines[line].start) << line;
            EXPECT_EQ(text.LineEnd(line), lines[line].end) << line;
        }
    }
}

// Clear empties the text and it is written afresh, spilled again.
TEST(LogText, ClearStartsAfresh)
{
    TLogText text(4, 1);
    text.Append("old line\nand more old lines\n");
    text.FinishSpills();
    ASSERT_GT(text.SpilledBytes(), 0u);
    text.Clear();
    EXPECT_EQ(text.Size(), 0u);
    EXPECT_EQ(text.LineCount(), 1u);
    EXPECT_EQ(text.SpilledBytes(), 0u);
    EXPECT_EQ(text.WidestCells(), 0u);
    const std::string s = "new\r\nsecond line\nthird";
    text.Append(s);
    EXPECT_EQ(text.Text(0, text.Size()), s);
    EXPECT_EQ(text.LineCount(), 3u);
    EXPECT_EQ(text.LineStart(2), 17u);
    EXPECT_EQ(text.LineEnd(0), 3u);

    // Cleared while the writer still has blocks: it lets go of them first, and the new text
    // spills afresh from the start of a new file.
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "line " + std::to_string(i) + "\n";
    text.Append(many);
    text.Clear();
    text.Append(many);
    text.FinishSpills();
    EXPECT_GT(text.SpilledBytes(), 0u);
    EXPECT_EQ(text.ExactText(0, text.Size()), many);
}

} // namespace
