#pragma once
// The run log's text: bytes that only grow at the end, with an index of line starts, in
// bounded memory however much a script prints.
//
// The bytes are kept in blocks of a fixed size that never move once written, so appending
// costs the same at the first megabyte as at the five-hundredth. Only the newest blocks stay
// in memory: a full block further back is written to a scratch file without a name and its
// memory is used for the next block; reading a spilled byte loads its block back into a small
// cache. The line index follows the blocks: each block keeps the offsets of the line starts
// in it (4 bytes a line) while it is in memory, and only their count once it is spilled; a
// block read back has them found again by a scan.
//
// Lines end at CR, LF or CR LF, also when the CR and the LF arrive in different appends.
//
// A view from Peek or Piece into a spilled block stays valid until kCachedBlocks - 1 other
// spilled blocks have been read, or the next Append.
//
// Spilled blocks are written by a thread of their own (TScratchWriter): a full block is
// handed to it and keeps its memory, and is read from there, until the write is done, so
// that the thread that appends never waits for the disk. The results are taken at the next
// Append, HasRoom or TakeSpills; SetSpillListener hears when one is ready.
//
// When the scratch file fails. A block that cannot be read back (the file was cut short or
// damaged, the disk failed) is never replaced by made-up text: for drawing it reads as blanks
// with its lines empty at its end, so that every line still has its place; ReadError() says
// why, and ExactText and EachPiece raise instead of handing out such a block. A block that
// cannot be written (the disk is full) stays in memory: SpillBlocked() says so once the
// failed write is taken, the text takes what it is given all the same, and HasRoom() tries
// again in the background (SpillBlocked() stays until that try has written them); the writer
// is to wait for room, so memory stays bounded.
#include "util/ScratchFile.h"
#include "util/ScratchWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    // The newest blocks kept in memory; older ones go to the scratch file.
    static constexpr std::size_t kDefaultMemoryBlocks = 8;
    // Spilled blocks held in memory after being read back.
    static constexpr std::size_t kCachedBlocks = 4;
    // Full blocks handed to the writer at most before HasRoom() says to wait.
    static constexpr std::size_t kMostQueuedBlocks = 8;

    explicit TLogText(std::size_t blockBytes = kDefaultBlockBytes, std::size_t memoryBlocks = kDefaultMemoryBlocks);
    TLogText(const TLogText&) = delete;
    TLogText& operator=(const TLogText&) = delete;

    void Append(std::string_view bytes);
    // Back to an empty text; the scratch file is closed, which frees its room on the disk.
    void Clear();

    std::size_t Size() const { return FSize; }
    bool Empty() const { return FSize == 0; }
    char At(std::size_t position) const
    {
        const std::size_t block = position / FBlockBytes;
        const char* bytes = FBlocks[block].bytes.get();
        if (!bytes) bytes = LoadedBytes(block);
        return bytes[position - block * FBlockBytes];
    }
    // The bytes from position on, at least min(kPeekBytes, Size() - position) of them, in one piece.
    std::string_view Peek(std::size_t position) const;
    // The bytes from start up to end as far as they lie in one block (at least one byte when
    // start < end).
    std::string_view Piece(std::size_t start, std::size_t end) const;
    // The bytes from start up to end; a block that cannot be read back gives blanks (for
    // showing only: see ExactText).
    std::string Text(std::size_t start, std::size_t end) const;
    // The bytes from start up to end as they were appended; raises EQuillrunError with
    // UnreadableLogMessage when part of them cannot be read back.
    std::string ExactText(std::size_t start, std::size_t end) const;
    // Hands the bytes from start up to end to put a piece at a time (at most a block each,
    // so that a spilled text is never held in memory whole). Stops when put returns false
    // and returns that; true when every piece was taken. Raises like ExactText, before the
    // first piece that cannot be read back.
    bool EachPiece(std::size_t start, std::size_t end, const std::function<bool(std::string_view)>& put) const;

    // Called on the writer's thread whenever a spill's write has finished (then TakeSpills
    // takes it); set before the first spill.
    void SetSpillListener(std::function<void()> listener) { FSpillListener = std::move(listener); }
    // Takes the spills' writes finished so far: done ones free their block's memory, a
    // failed one blocks the spills (SpillBlocked).
    void TakeSpills();
    // Waits until every block handed to the writer is written or has failed, and takes them.
    void FinishSpills();

    // Why a block could not be read back, the first time since the start or Clear; empty
    // while every read succeeded.
    const std::string& ReadError() const { return FReadError; }
    // The latest spill could not be written: blocks wait in memory, and the writer should
    // wait for HasRoom(). SpillError() says why.
    bool SpillBlocked() const { return FSpillBlocked; }
    const std::string& SpillError() const { return FSpillError; }
    // Whether more may be appended: false while spills are blocked (a new try is started
    // when none is under way) and while kMostQueuedBlocks wait for the writer.
    bool HasRoom();

    // Lines: there is always at least one; the last has no line break.
    std::size_t LineCount() const { return FStartCount + 1; }
    std::size_t LineStart(std::size_t line) const;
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

    // Bytes of the text that are in the scratch file, not in memory.
    std::size_t SpilledBytes() const { return FSpilledBlocks * FBlockBytes; }

private:
    // A block's line starts are the positions after the line breaks whose last byte lies in
    // it, as offsets from the block's start (1 to the block size).
    using TStarts = std::vector<std::uint32_t>;
    // Bytes of a spilled block kept in memory to check what is read back: its first and last
    // ones, which a hole left by a file cut short and grown again would not hold.
    static constexpr std::size_t kSampleBytes = 8;
    using TSample = std::array<char, 2 * kSampleBytes>;
    struct TBlock {
        // FBlockBytes bytes of the text, then a copy of the first kPeekBytes - 1 bytes of the
        // next block, so that any character can be read in one piece. Null once spilled.
        std::unique_ptr<char[]> bytes;
        std::size_t startsBefore = 0; // line starts in the blocks before this one
        TStarts starts;               // emptied once spilled
        TSample sample {};            // set when spilled
    };
    struct TCached {
        std::size_t block = SIZE_MAX;
        std::unique_ptr<char[]> bytes;
        TStarts starts;
        std::uint64_t used = 0;
        bool unreadable = false; // the read failed: blanks, and the lines at the block's end
    };

    bool IsWordByte(std::size_t position) const;
    void IndexLines(std::string_view bytes);
    void SpillOldBlocks();
    void TakeWritten(const TScratchWriter::TResult& result);
    std::size_t SlotBytes() const { return FBlockBytes + kPeekBytes - 1; }
    const char* BlockBytes(std::size_t block) const;
    const TStarts& BlockStarts(std::size_t block) const;
    const char* LoadedBytes(std::size_t block) const { return Load(block).bytes.get(); }
    const TCached& Load(std::size_t block) const;
    bool ReadBack(std::size_t block, TCached& slot) const;
    TSample SampleOf(const char* bytes) const;
    // Raises when a block of start .. end cannot be read back.
    void CheckReadable(std::size_t start, std::size_t end) const;
    std::size_t StartsIn(std::size_t block) const;

    std::size_t FBlockBytes;
    std::size_t FMemoryBlocks;
    std::vector<TBlock> FBlocks;
    std::size_t FSize = 0;
    std::size_t FStartCount = 0; // line starts after position 0
    char FLastByte = '\0';
    std::size_t FLastLineCells = 0;
    std::size_t FWidestCells = 0;

    TScratchFile FSpill;
    std::size_t FSpilledBlocks = 0; // blocks 0 .. FSpilledBlocks - 1 are in the scratch file
    bool FSpillBlocked = false;     // the scratch file could not be had or written: blocks wait
    std::string FSpillError;
    mutable std::string FReadError;
    // The memory of the latest spilled block and of its line starts, for the next block:
    // memory used again costs nothing, while fresh memory is handed out by the system page by page.
    std::unique_ptr<char[]> FSpare;
    TStarts FSpareStarts;
    mutable std::array<TCached, kCachedBlocks> FCache;
    mutable std::uint64_t FUseClock = 0;
    // Blocks FSpilledBlocks .. + FQueuedBlocks - 1 are with the writer.
    std::size_t FQueuedBlocks = 0;
    std::function<void()> FSpillListener;
    // Last: it stops, and so stops reading the blocks, before anything else goes.
    std::unique_ptr<TScratchWriter> FWriter;
};

// The run log's error line when part of it cannot be read back from its scratch file.
std::string UnreadableLogMessage(const std::string& reason);
// The run log's error line when its scratch file cannot grow.
std::string LogSpillBlockedMessage(const std::string& reason);
