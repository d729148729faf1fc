/*
 * Checks the arithmetic behind a list box with its own scroll bar, and behind the scroll bar
 * alone. Both geometries are plain values built from counts and pixel sizes, so no window is
 * needed. Calls for clicks, drags and the wheel return a new offset and leave the geometry as it
 * is; a test that needs another offset builds another geometry. The expected numbers are integer
 * pixels, with offsets held between 0 and the content height less the window height.
 */
#include <gtest/gtest.h>

#include "ui/controls/list_box_geometry.h"
#include "ui/controls/scroll_bar_geometry.h"

namespace {

using ui::ListBoxGeometry;
using ui::PixelRect;
using ui::ScrollBarGeometry;

// Rows are 24 pixels high and the bar is 10 wide in the tests that use this helper. The offset
// goes in unclamped, so callers pass one that is valid for the list.
ListBoxGeometry list(int count, int width, int height, int offset = 0) {
    return ListBoxGeometry{count, width, height, offset, 24, 10};
}

TEST(ListBoxGeometry, RowsThatFitHaveNoBarAndUseTheFullWidth) {
    const auto geometry = list(5, 200, 240);
    EXPECT_FALSE(geometry.hasBar());
    EXPECT_EQ(geometry.maximumOffset(), 0);
    EXPECT_EQ(geometry.usableWidth(), 200);
    EXPECT_FALSE(geometry.thumb().has_value());
    EXPECT_EQ(geometry.hitTest(199, 30), 1);  // the right edge still selects
    EXPECT_EQ(geometry.hitTest(10, 5 * 24), -1);
    EXPECT_EQ(geometry.hitTest(10, -1), -1);
}

TEST(ListBoxGeometry, ExactlyFullListHasNoBar) {
    // 10 * 24 is exactly 240 and needs no bar; an eleventh row makes 264.
    EXPECT_FALSE(list(10, 200, 240).hasBar());
    EXPECT_TRUE(list(11, 200, 240).hasBar());
}

TEST(ListBoxGeometry, LongListThumbKeepsTheMinimumHeight) {
    const auto top = list(200, 200, 240);
    ASSERT_TRUE(top.hasBar());
    EXPECT_EQ(top.usableWidth(), 190);
    EXPECT_EQ(top.maximumOffset(), 200 * 24 - 240);
    // In proportion the thumb would be 240 * 240 / 4800 = 12 pixels high, so the minimum of 24,
    // one row, applies. It leaves 240 - 24 = 216 pixels of travel for the 4560 pixels of offset.
    EXPECT_EQ(top.thumb(), (PixelRect{190, 0, 10, 24}));

    const auto bottom = list(200, 200, 240, top.maximumOffset());
    EXPECT_EQ(bottom.thumb(), (PixelRect{190, 240 - 24, 10, 24}));
    const auto middle = list(200, 200, 240, top.maximumOffset() / 2);
    EXPECT_EQ(middle.thumb()->y, (240 - 24) / 2);
}

TEST(ListBoxGeometry, ShortListThumbIsProportional) {
    // 20 rows in 240 pixels: the window shows half of the content.
    const auto geometry = list(20, 200, 240);
    EXPECT_EQ(geometry.thumb()->height, 120);
}

TEST(ListBoxGeometry, HitTestFollowsTheOffsetAndSkipsTheTrack) {
    const auto geometry = list(200, 200, 240, 100);
    // The offset is added before the division: rows 4, 14 and, further down, 8. The bar starts at
    // x = 190, so 189 still selects and 195 does not.
    EXPECT_EQ(geometry.hitTest(10, 0), 100 / 24);
    EXPECT_EQ(geometry.hitTest(10, 239), (100 + 239) / 24);
    EXPECT_EQ(geometry.hitTest(195, 100), -1);
    EXPECT_TRUE(geometry.inTrack(195, 100));
    EXPECT_EQ(geometry.hitTest(189, 100), (100 + 100) / 24);
}

TEST(ListBoxGeometry, ZeroRowHeightHitsNothing) {
    // A row height of 0 must be caught before the pointer position is divided by it.
    ListBoxGeometry geometry{3, 100, 100, 0, 0, 10};
    EXPECT_EQ(geometry.hitTest(5, 5), -1);
}

TEST(ListBoxGeometry, OffsetsAreClamped) {
    const auto geometry = list(200, 200, 240);
    EXPECT_EQ(geometry.clampOffset(-5), 0);
    EXPECT_EQ(geometry.clampOffset(1'000'000), geometry.maximumOffset());
    EXPECT_EQ(list(3, 200, 240).clampOffset(50), 0);
}

TEST(ListBoxGeometry, TrackClicksPageByTheWindowHeight) {
    const auto geometry = list(200, 200, 240, 1000);
    // At offset 1000 the thumb starts at 216 * 1000 / 4560 = 47 and covers 47 to 70. A click above
    // it pages up, one at bottom(), the first pixel past it, pages down, and one on it changes
    // nothing.
    const auto thumb = *geometry.thumb();
    EXPECT_EQ(geometry.offsetForTrackClick(thumb.y - 1), 1000 - 240);
    EXPECT_EQ(geometry.offsetForTrackClick(thumb.bottom()), 1000 + 240);
    EXPECT_EQ(geometry.offsetForTrackClick(thumb.y + 1), 1000);
    EXPECT_EQ(list(200, 200, 240, 100).offsetForTrackClick(239), 340);
    // 100 - 240 would be negative, so the page up stops at 0.
    EXPECT_EQ(list(200, 200, 240, 100).offsetForTrackClick(-1), 0);
}

TEST(ListBoxGeometry, DraggingMapsTheThumbTravelOntoTheOffsets) {
    const auto geometry = list(200, 200, 240);
    // The anchor is how far below the thumb's top the pointer took hold; it is subtracted first,
    // so the thumb doesn't jump when a drag begins.
    const int anchor = 5;
    EXPECT_EQ(geometry.offsetForDrag(anchor, anchor), 0);
    EXPECT_EQ(geometry.offsetForDrag(anchor + 216, anchor), geometry.maximumOffset());
    // 108 of the 216 pixels of travel are half of 4560, that is 2280.
    EXPECT_EQ(geometry.offsetForDrag(anchor + 108, anchor), geometry.maximumOffset() / 2);
    EXPECT_EQ(geometry.offsetForDrag(anchor + 500, anchor), geometry.maximumOffset());
    EXPECT_EQ(geometry.offsetForDrag(-50, anchor), 0);
}

TEST(ListBoxGeometry, DraggingFarPastTheEndOfAHugeListStopsAtTheEnd) {
    // The captured pointer may be far below a short window; the product must not wrap.
    const auto geometry = list(2'000'000, 200, 48);
    // The largest offset is 2'000'000 * 24 - 48 = 47'999'952; multiplied by 1100 it is far beyond
    // 32 bits, so the product needs a wider type or the travel must be clamped first.
    EXPECT_EQ(geometry.offsetForDrag(1100, 0), geometry.maximumOffset());
    EXPECT_EQ(geometry.offsetForDrag(-3000, 0), 0);
}

TEST(ListBoxGeometry, WheelScrollsWholeRows) {
    const auto geometry = list(200, 200, 240, 480);
    EXPECT_EQ(geometry.offsetForWheel(-120, 120, 3), 480 + 3 * 24);
    // Two notches of three rows move 144 pixels. A positive rotation goes towards the start, a
    // negative one towards the end.
    EXPECT_EQ(geometry.offsetForWheel(240, 120, 3), 480 - 6 * 24);
    EXPECT_EQ(geometry.offsetForWheel(60, 120, 3), 480);  // less than a notch
    EXPECT_EQ(list(3, 200, 240).offsetForWheel(-120, 120, 3), 0);
}

TEST(ScrollBarGeometry, PositionsAreClampedToTheRange) {
    struct Case {
        int position, thumb, range, expected;
    };
    // The largest position is the range less the thumb, 100 - 10 = 90 in the second case. A thumb
    // larger than the range must give 0, not 100 - 200.
    const Case cases[] = {
        {50, 10, 100, 50}, {95, 10, 100, 90}, {-3, 10, 100, 0}, {5, 100, 100, 0}, {5, 200, 100, 0}, {7, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::clampScrollPosition(c.position, c.thumb, c.range), c.expected)
            << c.position << " " << c.thumb << " " << c.range;
    }
}

TEST(ScrollBarGeometry, ThumbExistsOnlyWhenPartOfTheRangeIsVisible) {
    // The second number is the visible part: with nothing or everything of the 100 visible there
    // is nothing to drag.
    EXPECT_FALSE((ScrollBarGeometry{0, 0, 100, 10, 300, 24}.thumb()));
    EXPECT_FALSE((ScrollBarGeometry{0, 100, 100, 10, 300, 24}.thumb()));
    EXPECT_FALSE((ScrollBarGeometry{0, 150, 100, 10, 300, 24}.thumb()));
    EXPECT_TRUE((ScrollBarGeometry{0, 99, 100, 10, 300, 24}.thumb()));
}

TEST(ScrollBarGeometry, ThumbSizeAndPlace) {
    // A quarter of the range is visible, so the thumb is a quarter of the 300 pixels: 75. The
    // other 225 are its travel, reached at position 100 - 25 = 75.
    EXPECT_EQ((ScrollBarGeometry{0, 25, 100, 10, 300, 24}.thumb()), (PixelRect{0, 0, 10, 75}));
    EXPECT_EQ((ScrollBarGeometry{75, 25, 100, 10, 300, 24}.thumb()), (PixelRect{0, 225, 10, 75}));
    // A position beyond the end puts the thumb at the bottom.
    EXPECT_EQ((ScrollBarGeometry{5000, 25, 100, 10, 300, 24}.thumb()), (PixelRect{0, 225, 10, 75}));
    // A tiny visible part keeps the minimum height.
    EXPECT_EQ((ScrollBarGeometry{0, 1, 10000, 10, 300, 24}.thumb()->height), 24);
}

TEST(ScrollBarGeometry, DraggingMapsTravelOntoPositions) {
    const ScrollBarGeometry geometry{0, 25, 100, 10, 300, 24};
    EXPECT_EQ(geometry.positionForDrag(10, 10), 0);
    EXPECT_EQ(geometry.positionForDrag(10 + 225, 10), 75);
    // 225 pixels of travel for 75 positions make 3 pixels a position, so 150 pixels give 50.
    EXPECT_EQ(geometry.positionForDrag(10 + 150, 10), 50);
    EXPECT_EQ(geometry.positionForDrag(10 + 900, 10), 75);
    EXPECT_EQ(geometry.positionForDrag(-90, 10), 0);
}

TEST(ScrollBarGeometry, DraggingFarPastTheEndOfAHugeRangeStopsAtTheEnd) {
    const ScrollBarGeometry geometry{0, 1000, 200'000'000, 10, 30, 24};
    // The thumb is at its minimum of 24, which leaves 6 pixels of travel. A drag of 70 times
    // 199'999'000 positions doesn't fit into 32 bits either.
    EXPECT_EQ(geometry.positionForDrag(70, 0), 200'000'000 - 1000);
    EXPECT_EQ(geometry.positionForDrag(-70, 0), 0);
}

}  // namespace

namespace {

// Ten rows of 24 in a list 100 high: rows 0-3 show fully at offset 0.
TEST(ListBoxGeometry, ShowingARowMovesTheOffsetOnlyAsFarAsNeeded) {
    struct Case {
        int offset;
        int row;
        int expected;
    };
    // Row 4 ends at 5 * 24 = 120, 20 below the window; row 9 ends at 240, which gives 140.
    const Case cases[] = {
        {0, 2, 0},     // already in view
        {0, 4, 20},    // below: its bottom edge meets the list's
        {0, 9, 140},   // the last row: the largest offset
        {100, 1, 24},  // above: its top edge meets the list's
        {50, -1, 50},  // no row
        {50, 10, 50},  // past the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(list(10, 200, 100, c.offset).offsetShowing(c.row), c.expected) << c.offset << " " << c.row;
    // Aligning the bottom edge with a height of 0 would scroll to 240, past all rows.
    EXPECT_EQ(list(10, 200, 0, 0).offsetShowing(9), 0) << "no height yet";
    // Row 0 can't fit into 20 pixels; its top edge wins over its bottom, which would ask for
    // offset 4.
    EXPECT_EQ(list(10, 200, 20, 0).offsetShowing(0), 0) << "lower than a row";
}

}  // namespace
