#pragma once
// The run log's text: bytes that only grow at the end, with an index of line starts.
//
// The bytes are kept in blocks of a fixed size that never move once written, so appending
// costs the same at the first megabyte as at the five-hundredth: a contiguous buffer that
// doubles would copy (and the system would first hand out) the whole text again now and then,
// holding the window for a long moment in the middle of a flood of output.
//
// Lines end at CR, LF or CR LF, also when the CR and the LF arrive in different appends.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TLogText {
public:
    // Bytes a character of the log takes at most; Peek hands out this many in one piece.
    static constexpr std::size_t kPeekBytes = 4;
    static constexpr std::size_t kDefaultBlockBytes = std::size_t {1} << 20;

    explicit TLogText(std::size_t blockBytes = kDefaultBlockBytes);
    TLogText(const TLogText&) = delete;
    TLogText& operator=(const TLogText&) = delete;

    void Append(std::string_view bytes);

    std::size_t Size() const { return FSize; }
    bool Empty() const { return FSize == 0; }
    char At(std::size_t position) const { return FBlocks[position / FBlockBytes][position % FBlockBytes]; }
    // The bytes from position on, at least min(kPeekBytes, Size() - position) of them, in one piece.
    std::string_view Peek(std::size_t position) const;
    // The bytes from start up to end as far as they lie in one block (at least one byte when
    // start < end).
    std::string_view Piece(std::size_t start, std::size_t end) const;
    std::string Text(std::size_t start, std::size_t end) const;

    // Lines: there is always at least one; the last has no line break.
    std::size_t LineCount() const { return FLineStarts.size(); }
    std::size_t LineStart(std::size_t line) const { return FLineStarts[line]; }
    // The end of the line's text, before its line break.
    std::size_t LineEnd(std::size_t line) const;
    std::size_t LineOf(std::size_t position) const;
    // Cells of the widest line, estimated as one per byte and a tab as a full tab stop.
    std::size_t WidestCells() const { return FWidestCells; }

    // Words are runs of letters, digits, '_' and bytes from 0x80 on. WordLeft goes to the
    // start of the word before position, WordRight to the start of the next word, and
    // WordAround gives the word that position touches (empty between two non-word bytes).
    std::size_t WordLeft(std::size_t position) const;
    std::size_t WordRight(std::size_t position) const;
    std::pair<std::size_t, std::size_t> WordAround(std::size_t position) const;
    // The start of the character before position / after it (UTF-8 when utf8, else bytes).
    std::size_t PositionBefore(std::size_t position, bool utf8) const;
    std::size_t PositionAfter(std::size_t position, bool utf8) const;

private:
    bool IsWordByte(std::size_t position) const;

    std::size_t FBlockBytes;
    // Each block holds FBlockBytes bytes of the text, then a copy of the first kPeekBytes - 1
    // bytes of the next block, so that any character can be read in one piece.
    std::vector<std::unique_ptr<char[]>> FBlocks;
    std::size_t FSize = 0;
    std::deque<std::size_t> FLineStarts {0};
    std::size_t FLastLineCells = 0;
    std::size_t FWidestCells = 0;
};
