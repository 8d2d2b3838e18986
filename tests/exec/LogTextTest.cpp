// The run log's text store: bytes in blocks that never move, the line index (also when a
// CR LF is cut in two between appends), pieces that never split a character, and the moves
// by character and by word. Every case is fed in several chunk sizes into several block sizes,
// so that chunk ends and block ends fall everywhere.
#include "exec/LogText.h"

#include <gtest/gtest.h>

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
                TLogText text(block);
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
        TLogText text(block);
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

} // namespace
