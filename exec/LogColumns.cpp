#include "exec/LogColumns.h"

#include "exec/LogText.h"

#include <algorithm>

std::size_t CharBytes(std::string_view text, bool utf8)
{
    if (text.empty()) return 0;
    if (!utf8) return 1;
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t length;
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

std::size_t LineCells(std::string_view line, bool utf8)
{
    TLineCells cells(utf8);
    cells.Extend(line);
    return cells.Cells();
}

TLineBytes::TLineBytes(const TLogText& text, std::size_t start, std::size_t end)
    : FText(&text), FStart(start), FSize(end > start ? end - start : 0)
{
}

std::string_view TLineBytes::CharAt(std::size_t at, bool utf8) const
{
    if (at >= FSize) return {};
    std::string_view from = FText ? FText->Peek(FStart + at) : FBytes.substr(at);
    from = from.substr(0, FSize - at);
    return from.substr(0, CharBytes(from, utf8));
}

void TLineCells::Extend(const TLineBytes& line)
{
    // From the last checkpoint: what follows it may have changed meaning as bytes arrived.
    TPlace at = FMarks.back();
    while (at.byte < line.size()) {
        const std::string_view character = line.CharAt(at.byte, FUtf8);
        at.cell = CellAfter(character, at.cell);
        at.byte += character.size();
        // A character is final once four bytes follow its start.
        if (at.byte - FMarks.back().byte >= kCheckpointBytes && at.byte + 3 <= line.size()) FMarks.push_back(at);
    }
    FCells = at.cell;
}

TLineCells::TPlace TLineCells::AtCell(const TLineBytes& line, std::size_t cell) const
{
    auto mark = std::upper_bound(FMarks.begin(), FMarks.end(), cell,
                                 [](std::size_t c, const TPlace& m) { return c < m.cell; });
    TPlace at = *(mark - 1);
    while (at.byte < line.size()) {
        const std::string_view character = line.CharAt(at.byte, FUtf8);
        const std::size_t next = CellAfter(character, at.cell);
        if (next > cell) return at;
        at = {at.byte + character.size(), next};
    }
    return at;
}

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
