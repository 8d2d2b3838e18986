/*
 * Measures log lines in display cells and maps between cells and bytes. TLineBytes gives one view
 * of a line, whether it lies in the log or in a plain string, and cuts it into characters with
 * CharBytes. TLineCells walks those characters and keeps checkpoints of byte and cell, so that
 * later lookups start near their target. Extend adds the checkpoints; AtCell and CellOf only read
 * them.
 */
#include "exec/LogColumns.h"

#include "exec/LogText.h"

#include <algorithm>
#include <iterator>
#include <utility>

// Gives the length of the first character. Malformed or cut-off UTF-8 counts as one byte, so a
// walk over non-empty text always moves on: E2 82 AC gives 3, but E2 82 alone gives 1.
std::size_t CharBytes(std::string_view text, bool utf8)
{
    if (text.empty()) return 0;
    if (!utf8) return 1;
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t length;
    // Narrowing the second byte for E0 and F0 rejects overlong forms, and for F4 code points above
    // 10FFFF.
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    if (text.size() < length) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 1;
    }
    return length;
}

bool IsWideCodePoint(char32_t code)
{
    // Ranges of East Asian Width W and F, emoji presentation included, sorted.
    static constexpr std::pair<char32_t, char32_t> kWide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
        {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
        {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
        {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
        {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18AFF}, {0x1B000, 0x1B2FF},
        {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202},
        {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320},
        {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
        {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
        {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
        {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
        {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A},
        {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    // Finds the first range that starts after the code; only the one before it can hold the code,
    // which needs the table sorted and free of overlaps. For 0x231C that is 0x231A to 0x231B, so
    // the answer is false.
    const auto after = std::upper_bound(std::begin(kWide), std::end(kWide), code,
                                        [](char32_t c, const auto& range) { return c < range.first; });
    // Codes below 0x1100 give the table's beginning, where there is no earlier range to read.
    return after != std::begin(kWide) && code <= (after - 1)->second;
}

std::size_t LineCells(std::string_view line, bool utf8)
{
    TLineCells cells(utf8);
    cells.Extend(line);
    return cells.Cells();
}

// An end before the start gives an empty line instead of an unsigned difference that wraps to a
// huge size.
TLineBytes::TLineBytes(const TLogText& text, std::size_t start, std::size_t end)
    : FText(&text), FStart(start), FSize(end > start ? end - start : 0)
{
}

std::string_view TLineBytes::CharAt(std::size_t at, bool utf8) const
{
    if (at >= FSize) return {};
    std::string_view from = FText ? FText->Peek(FStart + at) : FBytes.substr(at);
    // Cut to the line before the length is decided, so that bytes after the line's end cannot
    // complete a character at its end.
    from = from.substr(0, FSize - at);
    return from.substr(0, CharBytes(from, utf8));
}

std::string_view TLineBytes::PieceAt(std::size_t at) const
{
    if (at >= FSize) return {};
    // Callers must go by the size of the piece they get and not assume that it reaches the line's
    // end.
    return FText ? FText->Piece(FStart + at, FStart + FSize) : FBytes.substr(at);
}

void TLineCells::Extend(const TLineBytes& line, std::size_t throughCell)
{
    // From the last checkpoint: what follows it may have changed meaning as bytes arrived.
    TPlace at = FMarks.back();
    while (at.byte < line.size() && at.cell <= throughCell) {
        // A run of single-byte characters other than a tab takes a cell each: a long line of
        // output is mostly such runs. A run stops at the next checkpoint.
        const std::string_view piece = line.PieceAt(at.byte);
        // Bytes left until the next checkpoint is due. It is 0 once that point is passed, and then
        // characters are taken one at a time until one is final enough to mark.
        const std::size_t toMark = FMarks.back().byte + kCheckpointBytes > at.byte ? FMarks.back().byte + kCheckpointBytes - at.byte : 0;
        const std::size_t most = std::min(piece.size(), toMark);
        std::size_t run = 0;
        while (run < most && (static_cast<unsigned char>(piece[run]) < 0x80 || !FUtf8) && piece[run] != '\t') ++run;
        if (run > 0) {
            at.byte += run;
            at.cell += run;
        } else {
            // Tabs, bytes from 0x80 up in UTF-8 and everything past a due checkpoint come here.
            // CellAfter is given the cell reached so far.
            const std::string_view character = line.CharAt(at.byte, FUtf8);
            at.cell = CellAfter(character, at.cell);
            at.byte += character.size();
        }
        // A character is final once four bytes follow its start.
        if (at.byte - FMarks.back().byte >= kCheckpointBytes && at.byte + 3 <= line.size()) FMarks.push_back(at);
    }
    // The count where this call stopped: the line's full width only if the walk reached its end. A
    // run is not cut at throughCell, so the count can lie well past it.
    FCells = at.cell;
}

// Finds the character that covers a cell. For one that takes cells 4 and 5, asking for 5 gives its
// start and cell 4; a cell past the text gives the line's end.
TLineCells::TPlace TLineCells::AtCell(const TLineBytes& line, std::size_t cell) const
{
    auto mark = std::upper_bound(FMarks.begin(), FMarks.end(), cell,
                                 [](std::size_t c, const TPlace& m) { return c < m.cell; });
    // Needs a first checkpoint at cell 0, so that there is always an entry before the one found.
    // Checkpoints only shorten the walk, which goes on to the line's end if necessary.
    TPlace at = *(mark - 1);
    while (at.byte < line.size()) {
        const std::string_view character = line.CharAt(at.byte, FUtf8);
        const std::size_t next = CellAfter(character, at.cell);
        if (next > cell) return at;
        at = {at.byte + character.size(), next};
    }
    return at;
}

// The reverse of AtCell. A byte inside a character gives the cell where that character starts:
// with three bytes from byte 10 on, byte 11 gives the cell of byte 10. A byte at or past the end
// gives the cell after the last character.
std::size_t TLineCells::CellOf(const TLineBytes& line, std::size_t byte) const
{
    auto mark = std::upper_bound(FMarks.begin(), FMarks.end(), byte,
                                 [](std::size_t b, const TPlace& m) { return b < m.byte; });
    TPlace at = *(mark - 1);
    while (at.byte < line.size()) {
        const std::string_view character = line.CharAt(at.byte, FUtf8);
        if (at.byte + character.size() > byte) return at.cell;
        at = {at.byte + character.size(), CellAfter(character, at.cell)};
    }
    return at.cell;
}
