#pragma once
// The run log's fixed grid: where each byte of a line is drawn. A valid UTF-8 character
// takes one cell (two for a wide one), any other byte one cell of its own, and a tab moves
// on to the next multiple of kTabCells. A line may be megabytes long; its cells are found from checkpoints
// instead of a scan from the line's start, and a line that grows is scanned only where new.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TLogText;

inline constexpr std::size_t kTabCells = 8;

// Bytes of the character that starts text: with utf8, 1 to 4 (1 for a byte that starts no
// valid character, also for a character whose remaining bytes are not there yet); without
// (a single-byte code page), always 1.
std::size_t CharBytes(std::string_view text, bool utf8 = true);

// Whether a code point is drawn two cells wide: the wide and full-width characters of East
// Asian scripts and the emoji that terminals show wide.
bool IsWideCodePoint(char32_t code);

// The cell after a character of the given bytes that starts at cell.
inline std::size_t CellAfter(std::string_view character, std::size_t cell)
{
    if (character.size() == 1) return character[0] == '\t' ? (cell / kTabCells + 1) * kTabCells : cell + 1;
    if (character.size() < 3) return cell + 1; // nothing below U+0800 is wide
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(character[i])); };
    const char32_t code = character.size() == 3
        ? ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F)
        : ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    return cell + (IsWideCodePoint(code) ? 2 : 1);
}

// A line's bytes: one piece of memory, or a stretch of the log's text, which may lie in
// several pieces.
class TLineBytes {
public:
    TLineBytes(std::string_view bytes) : FBytes(bytes), FSize(bytes.size()) {} // NOLINT: a view converts
    TLineBytes(const TLogText& text, std::size_t start, std::size_t end);

    std::size_t size() const { return FSize; }
    // The character that starts at byte at (empty at or beyond the end).
    std::string_view CharAt(std::size_t at, bool utf8) const;
    // The bytes from at on, up to the line's end or as far as they lie in one piece.
    std::string_view PieceAt(std::size_t at) const;

private:
    std::string_view FBytes;
    const TLogText* FText = nullptr;
    std::size_t FStart = 0;
    std::size_t FSize;
};

class TLineCells {
public:
    explicit TLineCells(bool utf8 = true) : FUtf8(utf8) {}

    // The line's bytes as far as they are known (a line only ever grows at its end). With
    // throughCell the scan stops once that cell is placed: drawing the start of a line of
    // many megabytes needs only its start.
    void Extend(const TLineBytes& line, std::size_t throughCell = SIZE_MAX);
    // Cells up to where the latest Extend stopped: the whole line's unless it was given a
    // throughCell short of the line's end.
    std::size_t Cells() const { return FCells; }
    // The first character that ends after cell: its byte offset and its first cell. The line's
    // length and FCells when cell is at or beyond the end.
    struct TPlace {
        std::size_t byte;
        std::size_t cell;
    };
    TPlace AtCell(const TLineBytes& line, std::size_t cell) const;
    // The first cell of the character that holds byte (its end for byte >= the line's length).
    std::size_t CellOf(const TLineBytes& line, std::size_t byte) const;

    static constexpr std::size_t kCheckpointBytes = 4096;

private:
    // Character starts whose bytes before them can no longer change: all earlier characters
    // were complete when they were placed.
    bool FUtf8;
    std::vector<TPlace> FMarks {{0, 0}};
    std::size_t FCells = 0;
};

// The cells of a short line, scanned from its start.
std::size_t LineCells(std::string_view line, bool utf8 = true);
