#pragma once
// Where a search popup goes: its right edge on the main window's right edge, its top one
// status-bar height above the window's bottom edge, then moved as little as needed to lie
// inside the screen's available area. A popup larger than the area keeps its left and top
// edges on the area's, so that its box stays reachable.

// Screen rectangles: left and top inside, right and bottom just outside.
struct TPopupRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TPopupRect&) const = default;
};

// The popup's outer bounds for the window's outer bounds, the status bar's height, the
// popup's outer size and the screen's available area.
TPopupRect PlacePopup(const TPopupRect& window, int statusBarHeight, int width, int height, const TPopupRect& area);
