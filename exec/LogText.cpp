#include "exec/LogText.h"

#include "exec/LogColumns.h"
#include "util/Errors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kGuard = TLogText::kPeekBytes - 1;

// Tabs are rare in output, and a line may be megabytes long: memchr passes over the stretches
// between them at memory speed, where comparing byte by byte took most of an append's time.
std::size_t TabsIn(const char* from, const char* to)
{
    std::size_t tabs = 0;
    while (from < to) {
        const void* tab = std::memchr(from, '\t', static_cast<std::size_t>(to - from));
        if (!tab) break;
        ++tabs;
        from = static_cast<const char*>(tab) + 1;
    }
    return tabs;
}

} // namespace

TLogText::TLogText(std::size_t blockBytes, std::size_t memoryBlocks)
    : FBlockBytes(std::clamp(blockBytes, kPeekBytes, std::size_t {UINT32_MAX})), FMemoryBlocks(std::max<std::size_t>(memoryBlocks, 1))
{
}

void TLogText::Clear()
{
    // The writer lets go of the blocks before they go.
    if (FWriter) FWriter->Drop();
    FQueuedBlocks = 0;
    FBlocks.clear();
    FSize = FStartCount = FLastLineCells = FWidestCells = 0;
    FLastByte = '\0';
    FSpill.Close();
    FSpilledBlocks = 0;
    FSpillBlocked = false;
    FSpillError.clear();
    FReadError.clear();
    FSpare.reset();
    FSpareStarts = TStarts();
    FCache = {};
}

void TLogText::IndexLines(std::string_view bytes)
{
    // Line starts go to the block of the break's last byte, as offsets from its start. The
    // breaks are found with memchr, and a line's cells counted a stretch at a time.
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const auto find = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    std::size_t cells = FLastLineCells;
    const char* cr = find(begin, '\r');
    const char* lf = find(begin, '\n');
    for (const char* from = begin;;) {
        if (cr < from) cr = find(from, '\r');
        if (lf < from) lf = find(from, '\n');
        const char* const at = std::min(cr, lf);
        cells += static_cast<std::size_t>(at - from) + (kTabCells - 1) * TabsIn(from, at);
        FWidestCells = std::max(FWidestCells, cells);
        if (at == end) break;
        cells = 0;
        const std::size_t position = FSize + static_cast<std::size_t>(at - begin);
        TBlock& block = FBlocks[position / FBlockBytes];
        const char previous = at > begin ? at[-1] : FLastByte;
        if (*at == '\n' && previous == '\r') {
            // The LF of a CR LF ends the line the CR ended: that start moves past the LF. It
            // is the newest start; it lies in this block or, when the CR ended the one
            // before, in that one.
            TBlock& ofCr = FBlocks[(position - 1) / FBlockBytes];
            ofCr.starts.pop_back();
            if (&ofCr != &block) --block.startsBefore;
            --FStartCount;
        }
        block.starts.push_back(static_cast<std::uint32_t>(position + 1 - (position / FBlockBytes) * FBlockBytes));
        ++FStartCount;
        from = at + 1;
    }
    FLastLineCells = cells;
    if (!bytes.empty()) FLastByte = bytes.back();
}

void TLogText::Append(std::string_view bytes)
{
    // Block by block, so that an old block can be spilled (and its memory used again) as
    // soon as a new one fills, however large the append.
    while (!bytes.empty()) {
        const std::size_t block = FSize / FBlockBytes;
        const std::size_t offset = FSize % FBlockBytes;
        if (block == FBlocks.size()) {
            TBlock fresh;
            fresh.bytes = FSpare ? std::move(FSpare) : std::unique_ptr<char[]>(new char[SlotBytes()]);
            fresh.startsBefore = FStartCount;
            fresh.starts = std::move(FSpareStarts);
            fresh.starts.clear();
            FBlocks.push_back(std::move(fresh));
        }
        const std::string_view piece = bytes.substr(0, FBlockBytes - offset);
        IndexLines(piece);
        std::memcpy(FBlocks[block].bytes.get() + offset, piece.data(), piece.size());
        // The first bytes of a block are also the guard of the one before.
        if (block > 0 && offset < kGuard && FBlocks[block - 1].bytes)
            std::memcpy(FBlocks[block - 1].bytes.get() + FBlockBytes + offset, piece.data(), std::min(piece.size(), kGuard - offset));
        FSize += piece.size();
        bytes.remove_prefix(piece.size());
        // Once a spill has failed, only HasRoom tries again: not every append.
        if (!FSpillBlocked) SpillOldBlocks();
    }
}

bool TLogText::HasRoom()
{
    TakeSpills();
    // A new try, when none is under way; the blocks stay blocked until it has written them.
    if (FSpillBlocked && FQueuedBlocks == 0) {
        FSpillBlocked = false;
        SpillOldBlocks(); // blocked again at once when there is still no file
        if (FQueuedBlocks > 0) FSpillBlocked = true;
    }
    return !FSpillBlocked && FQueuedBlocks < kMostQueuedBlocks;
}

void TLogText::TakeSpills()
{
    if (FWriter) TakeWritten(FWriter->Take());
}

void TLogText::FinishSpills()
{
    if (FWriter) TakeWritten(FWriter->Finish());
}

void TLogText::TakeWritten(const TScratchWriter::TResult& result)
{
    for (std::size_t i = 0; i < result.written; ++i) {
        TBlock& block = FBlocks[FSpilledBlocks];
        block.sample = SampleOf(block.bytes.get());
        FSpare = std::move(block.bytes);
        FSpareStarts = std::move(block.starts);
        block.starts = TStarts();
        ++FSpilledBlocks;
        --FQueuedBlocks;
    }
    if (result.failed) {
        // No folder room or a full disk: nothing is lost, the blocks wait in memory until
        // HasRoom finds room for them.
        FSpillBlocked = true;
        FSpillError = result.error;
        FQueuedBlocks = 0;
    } else if (FSpillBlocked && result.written > 0 && FQueuedBlocks == 0) {
        FSpillBlocked = false; // the new try wrote every waiting block
        FSpillError.clear();
    }
}

TLogText::TSample TLogText::SampleOf(const char* bytes) const
{
    // Blocks may be smaller than the sample (in tests): then the two halves overlap.
    TSample sample {};
    const std::size_t n = std::min(kSampleBytes, FBlockBytes);
    std::memcpy(sample.data(), bytes, n);
    std::memcpy(sample.data() + kSampleBytes, bytes + FBlockBytes - n, n);
    return sample;
}

void TLogText::SpillOldBlocks()
{
    TakeSpills();
    if (FSpillBlocked) return; // a write failed meanwhile
    // A block goes once it is out of the newest FMemoryBlocks and its guard is complete (so
    // also a CR at its end knows whether an LF follows); from then on its bytes never change,
    // and the writer reads them while this thread goes on appending.
    for (;;) {
        const std::size_t next = FSpilledBlocks + FQueuedBlocks;
        if (FBlocks.size() - next <= FMemoryBlocks || FSize < (next + 1) * FBlockBytes + kGuard) return;
        if (!FSpill.IsOpen() && !FSpill.Open()) {
            // No folder: the block waits in memory until HasRoom finds room for it.
            FSpillBlocked = true;
            FSpillError = FSpill.WriteError();
            return;
        }
        if (!FWriter) FWriter = std::make_unique<TScratchWriter>(FSpill, FSpillListener);
        FWriter->Write(static_cast<std::uint64_t>(next) * SlotBytes(), FBlocks[next].bytes.get(), SlotBytes());
        ++FQueuedBlocks;
    }
}

const TLogText::TCached& TLogText::Load(std::size_t block) const
{
    TCached* slot = &FCache[0];
    for (TCached& c : FCache) {
        if (c.block == block) {
            c.used = ++FUseClock;
            return c;
        }
        if (c.used < slot->used) slot = &c;
    }
    if (!slot->bytes) slot->bytes.reset(new char[SlotBytes()]);
    slot->block = block;
    slot->used = ++FUseClock;
    slot->unreadable = !ReadBack(block, *slot);
    if (slot->unreadable) {
        // Nothing made up: blanks, which show nothing, and the block's lines as empty lines at
        // its end, so that the index keeps its count and every line its place.
        char* bytes = slot->bytes.get();
        const std::size_t lines = StartsIn(block);
        std::memset(bytes, ' ', SlotBytes());
        std::memset(bytes + FBlockBytes - lines, '\n', lines);
        slot->starts.clear();
        for (std::size_t i = FBlockBytes - lines; i < FBlockBytes; ++i) slot->starts.push_back(static_cast<std::uint32_t>(i + 1));
    }
    return *slot;
}

bool TLogText::ReadBack(std::size_t block, TCached& slot) const
{
    char* bytes = slot.bytes.get();
    if (!FSpill.ReadAt(static_cast<std::uint64_t>(block) * SlotBytes(), bytes, SlotBytes())) {
        if (FReadError.empty()) FReadError = FSpill.ReadError();
        return false;
    }
    // Its line starts, as the index found them: after every LF, and after every CR that no
    // LF follows (a spilled block's guard always holds the next byte).
    slot.starts.clear();
    slot.starts.reserve(StartsIn(block));
    for (std::size_t i = 0; i < FBlockBytes; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) slot.starts.push_back(static_cast<std::uint32_t>(i + 1));
    // Bytes other than those written (a file cut short and grown again reads as NULs there).
    if (slot.starts.size() != StartsIn(block) || SampleOf(bytes) != FBlocks[block].sample) {
        if (FReadError.empty()) FReadError = "the file does not hold what was written to it";
        return false;
    }
    return true;
}

void TLogText::CheckReadable(std::size_t start, std::size_t end) const
{
    if (start >= end || start / FBlockBytes >= FSpilledBlocks) return;
    const std::size_t last = std::min((end - 1) / FBlockBytes, FSpilledBlocks - 1);
    for (std::size_t block = start / FBlockBytes; block <= last; ++block)
        if (Load(block).unreadable) throw EQuillrunError(UnreadableLogMessage(FReadError));
}

const char* TLogText::BlockBytes(std::size_t block) const
{
    const char* bytes = FBlocks[block].bytes.get();
    return bytes ? bytes : LoadedBytes(block);
}

const TLogText::TStarts& TLogText::BlockStarts(std::size_t block) const
{
    return FBlocks[block].bytes ? FBlocks[block].starts : Load(block).starts;
}

std::size_t TLogText::StartsIn(std::size_t block) const
{
    const std::size_t after = block + 1 < FBlocks.size() ? FBlocks[block + 1].startsBefore : FStartCount;
    return after - FBlocks[block].startsBefore;
}

std::string_view TLogText::Peek(std::size_t position) const { return Piece(position, std::min(FSize, position + kPeekBytes)); }

std::string_view TLogText::Piece(std::size_t start, std::size_t end) const
{
    if (start >= end) return {};
    const std::size_t block = start / FBlockBytes;
    const std::size_t offset = start % FBlockBytes;
    // A piece may run into the guard, which ends where the block's reach ends.
    const std::size_t reach = std::min(end - start, SlotBytes() - offset);
    return {BlockBytes(block) + offset, reach};
}

bool TLogText::EachPiece(std::size_t start, std::size_t end, const std::function<bool(std::string_view)>& put) const
{
    end = std::min(end, FSize);
    while (start < end) {
        // Only up to the block's end: the guard behind it belongs to the next piece.
        const std::size_t blockEnd = (start / FBlockBytes + 1) * FBlockBytes;
        CheckReadable(start, std::min(end, blockEnd));
        const std::string_view piece = Piece(start, std::min(end, blockEnd));
        if (!put(piece)) return false;
        start += piece.size();
    }
    return true;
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

std::string TLogText::ExactText(std::size_t start, std::size_t end) const
{
    std::string text;
    if (start < end) text.reserve(std::min(end, FSize) - std::min(start, FSize));
    EachPiece(start, end, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

std::size_t TLogText::LineStart(std::size_t line) const
{
    if (line == 0 || line > FStartCount) return 0;
    // The block holding the line's start: the last one with fewer starts before it.
    const std::size_t index = line - 1;
    const auto after = std::upper_bound(FBlocks.begin(), FBlocks.end(), index,
                                        [](std::size_t i, const TBlock& b) { return i < b.startsBefore; });
    const auto block = static_cast<std::size_t>(after - FBlocks.begin()) - 1;
    return block * FBlockBytes + BlockStarts(block)[index - FBlocks[block].startsBefore];
}

std::size_t TLogText::LineEnd(std::size_t line) const
{
    if (line + 1 >= LineCount()) return FSize;
    const std::size_t start = LineStart(line);
    std::size_t end = LineStart(line + 1) - 1; // the break's last byte
    if (end > start && At(end) == '\n' && At(end - 1) == '\r') --end;
    return end;
}

std::size_t TLogText::LineOf(std::size_t position) const
{
    position = std::min(position, FSize);
    const std::size_t block = position / FBlockBytes;
    if (block >= FBlocks.size()) return FStartCount;
    // Every start of the blocks before lies at or before position; of this block, those up to it.
    const TStarts& starts = BlockStarts(block);
    const auto offset = static_cast<std::uint32_t>(position - block * FBlockBytes);
    return FBlocks[block].startsBefore + static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin());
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

std::string UnreadableLogMessage(const std::string& reason)
{
    return "Quillrun: Part of the run log cannot be read back from its scratch file (" + reason
        + "). That part is shown blank and is not copied or saved.";
}

std::string LogSpillBlockedMessage(const std::string& reason)
{
    return "Quillrun: The run log cannot grow in the temporary folder (" + reason
        + "). The script's output waits until there is room again or the run is stopped.";
}
