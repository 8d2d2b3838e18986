/*
 * Converts between byte positions in the log and UTF-16 unit counts by walking characters from the
 * nearest earlier checkpoint. Both conversions first extend the checkpoint list, then search it by
 * position or by units. The list must always keep its first point at zero, since the searches step
 * back one entry from their result.
 */
#include "exec/LogCharOffsets.h"

#include <algorithm>
#include <cstdint>

TLogCharOffsets::TLogCharOffsets(const TLogText& text, bool utf8, std::size_t stride)
    : FText(text), FUtf8(utf8), FStride(std::max<std::size_t>(stride, TLogText::kPeekBytes))
{
}

void TLogCharOffsets::Reset(bool utf8)
{
    FUtf8 = utf8;
    // Old points would refer to text that is gone; the zero point is put back because Extend reads
    // FPoints.back().
    FPoints.assign(1, TPoint{0, 0});
}

TLogCharOffsets::TPoint TLogCharOffsets::Walk(TPoint from, std::size_t toPosition, std::size_t toUnits) const
{
    const std::size_t size = FText.Size();
    TPoint at = from;
    while (at.position < toPosition && at.position < size) {
        const std::size_t next = FText.PositionAfter(at.position, FUtf8);
        const std::size_t units = CharUnits(next - at.position);
        // Stops before a character that would pass the unit limit, so both units of a four-byte
        // character lead to its start.
        if (at.units + units > toUnits) break;
        at = {next, at.units + units};
    }
    return at;
}

void TLogCharOffsets::Extend(std::size_t position)
{
    // Characters ending within the last few bytes may still grow with the next append.
    const std::size_t size = FText.Size();
    // A log shorter than kPeekBytes has nothing settled yet and gets no new checkpoint.
    const std::size_t settled = size >= TLogText::kPeekBytes ? size - TLogText::kPeekBytes : 0;
    const std::size_t until = std::min(position, settled);
    while (FPoints.back().position + FStride <= until) {
        const TPoint next = Walk(FPoints.back(), FPoints.back().position + FStride, SIZE_MAX);
        if (next.position <= FPoints.back().position) break;
        FPoints.push_back(next);
    }
}

std::size_t TLogCharOffsets::UnitsBefore(std::size_t position)
{
    position = std::min(position, FText.Size());
    Extend(position);
    const auto after = std::upper_bound(FPoints.begin(), FPoints.end(), position,
                                        [](std::size_t p, const TPoint& point) { return p < point.position; });
    return Walk(*std::prev(after), position, SIZE_MAX).units;
}

std::size_t TLogCharOffsets::PositionOfUnit(std::size_t units)
{
    // The byte position is not known beforehand, so the whole settled log needs its checkpoints
    // first.
    Extend(FText.Size());
    const auto after = std::upper_bound(FPoints.begin(), FPoints.end(), units,
                                        [](std::size_t u, const TPoint& point) { return u < point.units; });
    return Walk(*std::prev(after), SIZE_MAX, units).position;
}
