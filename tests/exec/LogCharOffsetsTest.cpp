// Character offsets (UTF-16 units, as screen readers count) against byte positions of the
// run log: every kind of character, fed in chunks that split characters, over small blocks
// and small strides so that checkpoints fall everywhere, and a character still arriving.
#include "exec/LogCharOffsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The characters of well-formed UTF-8 with stray bytes, as a plain decoder sees them:
// byte length of each, in order.
std::vector<size_t> ReferenceChars(const std::string& text)
{
    const auto cont = [&](size_t i) { return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    std::vector<size_t> lengths;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = 1;
        if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) n = 2;
        else if (c >= 0xE1 && c <= 0xEC && cont(i + 1) && cont(i + 2)) n = 3;
        else if (c >= 0xF1 && c <= 0xF3 && cont(i + 1) && cont(i + 2) && cont(i + 3)) n = 4;
        else if (c == 0xF0 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x90 && cont(i + 1) &&
                 cont(i + 2) && cont(i + 3))
            n = 4;
        lengths.push_back(n);
        i += n;
    }
    return lengths;
}

void ExpectOffsets(TLogCharOffsets& offsets, const std::string& text, const std::string& name)
{
    size_t position = 0, units = 0;
    for (const size_t bytes : ReferenceChars(text)) {
        ASSERT_EQ(offsets.UnitsBefore(position), units) << name << " at byte " << position;
        ASSERT_EQ(offsets.PositionOfUnit(units), position) << name << " at unit " << units;
        if (bytes == 4) { // the second unit of a pair belongs to the same character
            ASSERT_EQ(offsets.PositionOfUnit(units + 1), position) << name << " inside the pair at byte " << position;
        }
        position += bytes;
        units += bytes == 4 ? 2 : 1;
    }
    EXPECT_EQ(offsets.UnitCount(), units) << name;
    EXPECT_EQ(offsets.UnitsBefore(text.size() + 10), units) << name << ": past the end";
    EXPECT_EQ(offsets.PositionOfUnit(units + 10), text.size()) << name << ": past the last unit";
}

TEST(LogCharOffsets, EveryKindOfCharacterInEveryChunkingAndStride)
{
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"ascii lines", "Running...\r\nline one\nline two\r\n"},
        {"two-byte", "caf\xC3\xA9 cr\xC3\xA8me \xC3\xBC"},
        {"three-byte", "\xE2\x82\xAC 12 \xE2\x82\xAC\xE2\x82\xAC"},
        {"four-byte (two units)", "a\xF0\x9F\x98\x80" "b\xF0\x9F\x98\x81\xF0\x9F\x98\x82"},
        {"stray bytes", "x\xFF y\x80\x80 z\xC3"},
        {"a mix, long", []{
             std::string s;
             for (int i = 0; i < 40; ++i) s += "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n\xFF";
             return s;
         }()},
    };
    for (const auto& row : rows)
        for (const size_t chunk : {1u, 3u, 7u, 1000u})
            for (const size_t stride : {4u, 9u, 64u, 65536u}) {
                TLogText text(16, 2);
                TLogCharOffsets offsets(text, true, stride);
                for (size_t at = 0; at < row.text.size(); at += chunk) {
                    text.Append(std::string_view(row.text).substr(at, chunk));
                    // Asked while the text grows, so that checkpoints are made early.
                    offsets.UnitCount();
                }
                ExpectOffsets(offsets, row.text, std::string(row.name) + ", chunk " + std::to_string(chunk) +
                                                     ", stride " + std::to_string(stride));
            }
}

TEST(LogCharOffsets, ACharacterStillArrivingCountsRightOnceComplete)
{
    // The first two bytes of a four-byte character count as two stray bytes for now, and as
    // one character of two units once the rest has come, with checkpoints asked for between.
    TLogText text(16, 2);
    TLogCharOffsets offsets(text, true, 4);
    std::string all(20, 'a');
    text.Append(all);
    text.Append("\xF0\x9F");
    EXPECT_EQ(offsets.UnitCount(), 22u);
    text.Append("\x98\x80" "bcdefghij");
    all += "\xF0\x9F\x98\x80" "bcdefghij";
    EXPECT_EQ(offsets.UnitCount(), 20u + 2u + 9u);
    ExpectOffsets(offsets, all, "completed");
}

TEST(LogCharOffsets, SingleByteCodePageAndClear)
{
    TLogText text(16, 2);
    TLogCharOffsets offsets(text, false, 4);
    const std::string bytes = "\xF0\x9F\x98\x80\xE9t\xE9";
    text.Append(bytes);
    EXPECT_EQ(offsets.UnitCount(), bytes.size()); // every byte a character of one unit
    EXPECT_EQ(offsets.PositionOfUnit(5), 5u);

    text.Clear();
    offsets.Reset(true);
    EXPECT_EQ(offsets.UnitCount(), 0u);
    text.Append("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(offsets.UnitCount(), 2u);
    EXPECT_EQ(offsets.PositionOfUnit(1), 2u);
}

} // namespace
