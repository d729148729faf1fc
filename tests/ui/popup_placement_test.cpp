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

// A second display right of and below the first, so that every bound is off zero:
// anchors exactly on the thirds and the half, a popup that fits exactly and one that
// fits only without the gap, and anchors at the display's right and top edges.
TEST(PopupPlacement, OnADisplayAwayFromTheOriginBoundariesCountAsTheRulesSay) {
    const PixelRect display{2000, 300, 1200, 900};
    const PixelRect reference{2100, 400, 900, 600};
    struct Case {
        const char* what;
        PixelRect anchor;
        PixelRect reference;
        int width, height;
        PopupSide side;
        int x, y;
    };
    const Case cases[] = {
        // fx = 300 / 900, not below a third: the middle, upper half, so below.
        {"centre exactly at one third", {2350, 450, 100, 100}, reference, 300, 200, PopupSide::Below, 2250, 558},
        {"centre exactly at two thirds", {2650, 450, 100, 100}, reference, 300, 200, PopupSide::Below, 2550, 558},
        // cy - R.y = 300 = R.height / 2: the lower half, so above.
        {"centre exactly at the half", {2500, 650, 100, 100}, reference, 300, 200, PopupSide::Above, 2400, 442},
        // Room on the right: 3200 - 2200 - 8 = 992.
        {"fits the right exactly", {2100, 450, 100, 100}, reference, 992, 200, PopupSide::Right, 2208, 400},
        {"fits the right only without the gap", {2100, 450, 100, 100}, reference, 995, 200, PopupSide::Below, 2000,
         558},
        // No parent: its own rectangle, the middle and lower half; above lacks room.
        {"at the right edge, x clamped", {3150, 300, 50, 40}, {3150, 300, 50, 40}, 300, 200, PopupSide::Below, 2900,
         348},
        {"at the top edge, y clamped", {2000, 300, 100, 60}, display, 300, 200, PopupSide::Right, 2108, 300},
    };
    for (const Case& c : cases) {
        const ui::PopupPlacement p = ui::placePopup(c.anchor, c.reference, c.width, c.height, display, kGap);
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
