// The search popups' place: the window's bottom right corner, kept inside the screen's
// available area.
#include "search/PopupPlace.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks PlacePopup with plain rectangles, without opening a window. Each row gives a window, a
// popup size and an available area, and the result must match the expected rectangle on all four
// edges.
void PrintTo(const TPopupRect& r, std::ostream* os) { *os << r.left << "," << r.top << " - " << r.right << "," << r.bottom; }

TEST(PopupPlace, BottomRightOfTheWindowMovedInsideTheArea)
{
    const TPopupRect area {0, 0, 960, 510}; // 1920x1080 at 200 %, a panel at the bottom
    const struct {
        const char* name;
        TPopupRect window;
        int width, height;
        TPopupRect area;
        TPopupRect placed;
    } rows[] = {
        {"inside: the corner as designed", {100, 50, 700, 450}, 347, 29, area, {353, 430, 700, 459}},
        {"window reaching below the area", {200, 100, 900, 530}, 347, 29, area, {553, 481, 900, 510}},
        {"window reaching past the right", {700, 50, 1200, 450}, 347, 29, area, {613, 430, 960, 459}},
        {"window past both edges", {600, 300, 1300, 900}, 347, 29, area, {613, 481, 960, 510}},
        {"window narrower than the popup at the left edge", {-50, 50, 200, 450}, 347, 29, area, {0, 430, 347, 459}},
        {"window above the area", {100, -500, 700, -100}, 347, 29, area, {353, 0, 700, 29}},
        {"area not at the origin", {1900, 40, 2500, 1200}, 347, 29, {1920, 30, 2880, 1080}, {2153, 1051, 2500, 1080}},
        {"popup wider than the area", {0, 0, 300, 200}, 400, 29, {0, 0, 300, 200}, {0, 171, 400, 200}},
        {"popup taller than the area", {0, 0, 300, 200}, 100, 250, {0, 0, 300, 200}, {200, 0, 300, 250}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // In the first row left is 700 - 347 = 353 and top is 450 - 20 = 430. In the second, top
        // 510 would put the bottom at 539, so the popup moves up 29 to 481. A popup larger than
        // the area keeps to its left or top edge and sticks out on the other side, as with 0 to
        // 400 in a width of 300.
        EXPECT_EQ(PlacePopup(row.window, 20, row.width, row.height, row.area), row.placed);
    }
}

} // namespace
