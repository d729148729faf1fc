#include <gtest/gtest.h>

#include "ui/popup_placement.h"

namespace {

using ui::PixelRect;
using ui::PopupSide;

// A window of three columns and two rows of 300 × 200 cards on a 1600 × 1000 display.
const PixelRect kDisplay{0, 0, 1600, 1000};
const PixelRect kGrid{100, 100, 900, 400};
constexpr int kGap = 8;

PixelRect cardAt(int column, int row) { return {kGrid.x + column * 300, kGrid.y + row * 200, 300, 200}; }

TEST(PopupPlacement, AnchorPositionDecidesTheSide) {
    struct Case {
        const char* what;
        PixelRect anchor;
        int width, height;
        PopupSide side;
        int x, y;
    };
    const Case cases[] = {
        {"left third goes right", cardAt(0, 0), 400, 300, PopupSide::Right, 408, 50},
        {"right third goes left", cardAt(2, 0), 400, 300, PopupSide::Left, 292, 50},
        {"middle of the upper half goes below", cardAt(1, 0), 400, 300, PopupSide::Below, 350, 308},
        {"middle of the lower half goes above", cardAt(1, 1), 400, 250, PopupSide::Above, 350, 42},
    };
    for (const Case& c : cases) {
        const ui::PopupPlacement p = ui::placePopup(c.anchor, kGrid, c.width, c.height, kDisplay, kGap);
        EXPECT_EQ(p.side, c.side) << c.what;
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

TEST(PopupPlacement, ASideWithoutRoomGivesWayToTheNextInOrder) {
    // Left third, but a popup too wide for the right: the left is next.
    const PixelRect anchor{1100, 100, 300, 200};
    const PixelRect wide{1000, 0, 1200, 600};
    const auto p = ui::placePopup(anchor, wide, 500, 300, kDisplay, kGap);
    EXPECT_EQ(p.side, PopupSide::Left);
    EXPECT_EQ(p.x, 1100 - 500 - kGap);
}

TEST(PopupPlacement, WithNoRoomAnywhereTheSideWithMostRoomWinsAndIsClampedToTheDisplay) {
    // The anchor fills most of a small display; below has the largest surplus.
    const PixelRect display{0, 0, 800, 600};
    const PixelRect anchor{50, 20, 700, 300};
    const auto p = ui::placePopup(anchor, anchor, 700, 500, display, kGap);
    EXPECT_EQ(p.side, PopupSide::Below);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 600 - 500);  // pushed up into the display
}

TEST(PopupPlacement, EqualSurplusKeepsTheEarlierPreference) {
    // Middle third, upper half: below comes before above; both lack the same room.
    const PixelRect display{0, 0, 1000, 500};
    const PixelRect anchor{400, 200, 200, 100};
    const PixelRect reference{0, 0, 1000, 1000};
    const auto p = ui::placePopup(anchor, reference, 900, 400, display, kGap);
    EXPECT_EQ(p.side, PopupSide::Below);
    EXPECT_EQ(p.y, 100);
    EXPECT_EQ(p.x, 50);
}

TEST(PopupPlacement, ReferenceWithoutWidthCountsAsTheMiddle) {
    const PixelRect anchor{100, 100, 200, 100};
    const auto p = ui::placePopup(anchor, PixelRect{100, 100, 0, 0}, 300, 200, kDisplay, kGap);
    // Middle, and without height not the lower half: below first.
    EXPECT_EQ(p.side, PopupSide::Below);
}

}  // namespace
