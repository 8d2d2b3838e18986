#include "exec/LogText.h"

#include "exec/LogColumns.h"

#include <algorithm>
#include <cstring>

TLogText::TLogText(std::size_t blockBytes) : FBlockBytes(std::max(blockBytes, kPeekBytes)) {}

void TLogText::Append(std::string_view bytes)
{
    // The line index and the widest line first, from the bytes as they come.
    std::size_t position = FSize;
    char previous = FSize > 0 ? At(FSize - 1) : '\0';
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            // The LF of a CR LF ends the line the CR ended: the next line starts after it.
            if (c == '\n' && previous == '\r')
                FLineStarts.back() = position + 1;
            else
                FLineStarts.push_back(position + 1);
            FLastLineCells = 0;
        } else {
            FLastLineCells += c == '\t' ? kTabCells : 1;
            FWidestCells = std::max(FWidestCells, FLastLineCells);
        }
        previous = c;
        ++position;
    }

    constexpr std::size_t guard = kPeekBytes - 1;
    while (!bytes.empty()) {
        const std::size_t offset = FSize % FBlockBytes;
        if (offset == 0 && FSize / FBlockBytes == FBlocks.size())
            FBlocks.push_back(std::unique_ptr<char[]>(new char[FBlockBytes + guard]));
        const std::size_t block = FSize / FBlockBytes;
        const std::size_t n = std::min(bytes.size(), FBlockBytes - offset);
        std::memcpy(FBlocks[block].get() + offset, bytes.data(), n);
        // The first bytes of a block are also the guard of the one before.
        if (block > 0 && offset < guard)
            std::memcpy(FBlocks[block - 1].get() + FBlockBytes + offset, bytes.data(), std::min(n, guard - offset));
        FSize += n;
        bytes.remove_prefix(n);
    }
}

std::string_view TLogText::Peek(std::size_t position) const { return Piece(position, std::min(FSize, position + kPeekBytes)); }

std::string_view TLogText::Piece(std::size_t start, std::size_t end) const
{
    if (start >= end) return {};
    const std::size_t block = start / FBlockBytes;
    const std::size_t offset = start % FBlockBytes;
    // A piece may run into the guard, which ends where the block's reach ends.
    const std::size_t reach = std::min(end - start, FBlockBytes + kPeekBytes - 1 - offset);
    return {FBlocks[block].get() + offset, reach};
}

std::string TLogText::Text(std::size_t start, std::size_t end) const
{
    std::string text;
    end = std::min(end, FSize);
    if (start >= end) return text;
    text.reserve(end - start);
    while (start < end) {
        const std::string_view piece = Piece(start, std::min(end, (start / FBlockBytes + 1) * FBlockBytes));
        text += piece;
        start += piece.size();
    }
    return text;
}

std::size_t TLogText::LineEnd(std::size_t line) const
{
    if (line + 1 >= FLineStarts.size()) return FSize;
    std::size_t end = FLineStarts[line + 1] - 1; // the break's last byte
    if (end > FLineStarts[line] && At(end) == '\n' && At(end - 1) == '\r') --end;
    return end;
}

std::size_t TLogText::LineOf(std::size_t position) const
{
    const auto after = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), position);
    return static_cast<std::size_t>(after - FLineStarts.begin()) - 1;
}

bool TLogText::IsWordByte(std::size_t position) const
{
    const auto c = static_cast<unsigned char>(At(position));
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t TLogText::WordLeft(std::size_t position) const
{
    position = std::min(position, FSize);
    while (position > 0 && !IsWordByte(position - 1)) --position;
    while (position > 0 && IsWordByte(position - 1)) --position;
    return position;
}

std::size_t TLogText::WordRight(std::size_t position) const
{
    while (position < FSize && IsWordByte(position)) ++position;
    while (position < FSize && !IsWordByte(position)) ++position;
    return position;
}

std::pair<std::size_t, std::size_t> TLogText::WordAround(std::size_t position) const
{
    std::size_t start = std::min(position, FSize);
    std::size_t end = start;
    while (start > 0 && IsWordByte(start - 1)) --start;
    while (end < FSize && IsWordByte(end)) ++end;
    return {start, end};
}

std::size_t TLogText::PositionBefore(std::size_t position, bool utf8) const
{
    position = std::min(position, FSize);
    if (position == 0) return 0;
    if (utf8)
        for (std::size_t back = std::min<std::size_t>(kPeekBytes, position); back > 1; --back)
            if (CharBytes(Peek(position - back).substr(0, back)) == back) return position - back;
    return position - 1;
}

std::size_t TLogText::PositionAfter(std::size_t position, bool utf8) const
{
    if (position >= FSize) return FSize;
    return position + CharBytes(Peek(position), utf8);
}
