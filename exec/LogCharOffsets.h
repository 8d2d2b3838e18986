#pragma once
// Character offsets of the run log as text interfaces count them (UTF-16 code units: a
// character of four UTF-8 bytes counts two, every other character one) against the byte
// positions the log keeps. A screen reader asks by offset; the log answers by byte.
//
// Checkpoints at character starts every kStride bytes or so keep each conversion to a scan
// of one stride. The log only grows, so checkpoints are added at its end as it does; only
// characters that cannot change any more are counted (not a tail that may be the first
// bytes of a longer character still arriving). Reset drops them when the log is cleared.
#include "exec/LogText.h"

#include <cstddef>
#include <vector>

class TLogCharOffsets {
public:
    static constexpr std::size_t kDefaultStride = std::size_t {1} << 16;

    // utf8: the log's characters are UTF-8 (else one byte each, as in a single-byte code page).
    explicit TLogCharOffsets(const TLogText& text, bool utf8 = true, std::size_t stride = kDefaultStride);

    // The units of the characters before position (a character start; clamped to the end).
    std::size_t UnitsBefore(std::size_t position);
    // The start of the character that holds unit `units`; the end of the text past its last unit.
    std::size_t PositionOfUnit(std::size_t units);
    std::size_t UnitCount() { return UnitsBefore(FText.Size()); }
    // The units one character takes.
    static std::size_t CharUnits(std::size_t charBytes) { return charBytes == 4 ? 2 : 1; }

    void Reset(bool utf8);

private:
    struct TPoint {
        std::size_t position;
        std::size_t units;
    };
    // Adds checkpoints up to the last one at or before position.
    void Extend(std::size_t position);
    // From a checkpoint (or any character start) on, character by character.
    TPoint Walk(TPoint from, std::size_t toPosition, std::size_t toUnits) const;

    const TLogText& FText;
    bool FUtf8;
    std::size_t FStride;
    std::vector<TPoint> FPoints{{0, 0}};
};
