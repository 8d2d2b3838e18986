#include "util/SlicedCopy.h"

#include <algorithm>
#include <utility>

void TSlicedCopy::Start(std::string room)
{
    if (room.capacity() > FText.capacity()) FText = std::move(room);
    FText.clear();
    FRunning = true;
}

void TSlicedCopy::Cancel()
{
    FRunning = false;
    FText = std::string();
}

void TSlicedCopy::Edited(std::size_t position)
{
    if (FRunning && position < FText.size()) FText.resize(position);
}

bool TSlicedCopy::Next(std::size_t length, const TRead& read)
{
    if (!FRunning) return false;
    // Room for the whole text at once, so that it is not moved while it grows.
    if (FText.capacity() < length) FText.reserve(length + length / 64);
    if (FText.size() > length) FText.resize(length); // never read past the text's end
    const std::size_t count = std::min(FSliceBytes, length - FText.size());
    if (count > 0) read(FText.size(), count, FText);
    if (FText.size() < length) return false;
    FRunning = false;
    return true;
}

std::string TSlicedCopy::Take() { return std::exchange(FText, std::string()); }
