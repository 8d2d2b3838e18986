#include "search/PopupPlace.h"

namespace {

// One axis: the start moved inside the area's span, the area's start winning when both ends
// cannot be inside.
long long Inside(long long start, long long length, long long areaStart, long long areaEnd)
{
    if (start + length > areaEnd) start = areaEnd - length;
    if (start < areaStart) start = areaStart;
    return start;
}

} // namespace

TPopupRect PlacePopup(const TPopupRect& window, int statusBarHeight, int width, int height, const TPopupRect& area)
{
    const long long left = Inside(static_cast<long long>(window.right) - width, width, area.left, area.right);
    const long long top = Inside(static_cast<long long>(window.bottom) - statusBarHeight, height, area.top, area.bottom);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width), static_cast<int>(top + height)};
}
