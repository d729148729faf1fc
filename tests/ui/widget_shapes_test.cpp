/*
 * Checks the pure geometry used to draw small widgets: pen widths, chevrons and arrows, the
 * sidebar's content and row widths, and the box around a glyph's inked pixels. The expected values
 * are mostly written as sums, so that centre, margin and offset stay visible. The ink tests run on
 * a small RGB image built in memory, so no font is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/controls/chevron_geometry.h"
#include "ui/controls/glyph_ink_box.h"
#include "ui/controls/sidebar_layout.h"

namespace {

// The two roundings differ at the same scale: 2.25 rounds to 2, while 40 / 11, about 3.64, is cut
// to 3. A pen never gets thinner than 1, as 0.3 shows.
TEST(PenWidths, TruncatedAndRoundedAtCommonScales) {
    // Sidebar chevron 1.6 s and pager ring 1.5 s.
    EXPECT_EQ(ui::truncatedPenWidth(1.6 * 1.0), 1);
    EXPECT_EQ(ui::truncatedPenWidth(1.6 * 1.5), 2);
    EXPECT_EQ(ui::roundedPenWidth(1.5 * 1.0), 2);
    EXPECT_EQ(ui::roundedPenWidth(1.5 * 1.5), 2);
    EXPECT_EQ(ui::roundedPenWidth(1.5 * 0.5), 1);
    EXPECT_EQ(ui::truncatedPenWidth(0.3), 1);
    EXPECT_EQ(ui::truncatedPenWidth(20 * 2.0 / 11), 3);
}

TEST(Chevrons, SidebarPointsUpWhenIdleAndDownWhenActive) {
    const auto idle = ui::sidebarChevron(200, 44, false, 1.0);
    // The chevron is 17 wide and ends 10 before the right edge, so its tip sits 8.5 further in. Y
    // grows downwards, hence the smaller tipY for pointing up.
    EXPECT_DOUBLE_EQ(idle.tipX, 200 - 10 - 8.5);
    EXPECT_DOUBLE_EQ(idle.tipY, 22 - 4.25);
    EXPECT_DOUBLE_EQ(idle.fromY, 22 + 4.25);
    EXPECT_DOUBLE_EQ(idle.toX - idle.fromX, 17);
    const auto active = ui::sidebarChevron(200, 44, true, 1.0);
    EXPECT_DOUBLE_EQ(active.tipY, 22 + 4.25);
    EXPECT_DOUBLE_EQ(active.fromY, 22 - 4.25);
}

TEST(Chevrons, PagerArrowsMirrorEachOther) {
    const auto left = ui::pagerChevron(22, 17, true, 1.0);
    const auto right = ui::pagerChevron(22, 17, false, 1.0);
    EXPECT_DOUBLE_EQ(left.tipX, 22 - 2.5);
    EXPECT_DOUBLE_EQ(left.fromX, 22 + 2.5);
    EXPECT_DOUBLE_EQ(right.tipX, 22 + 2.5);
    EXPECT_DOUBLE_EQ(right.fromX, 22 - 2.5);
    EXPECT_DOUBLE_EQ(left.fromY, 17 - 7.5);
    EXPECT_DOUBLE_EQ(left.toY, 17 + 7.5);
}

TEST(Chevrons, SpinAndChoiceArrows) {
    // 6.5 and 19.5 are the middles of the two halves of a control 26 pixels high.
    const auto up = ui::spinArrow(70, 6.5, true, 1.0);
    EXPECT_LT(up.tipY, up.fromY);
    EXPECT_DOUBLE_EQ(up.fromX, 66);
    EXPECT_DOUBLE_EQ(up.toX, 74);
    const auto down = ui::spinArrow(70, 19.5, false, 1.0);
    EXPECT_GT(down.tipY, down.fromY);
    EXPECT_DOUBLE_EQ(down.tipY - down.fromY, 2.4);

    const auto choice = ui::choiceArrow(1.0, 20);
    EXPECT_DOUBLE_EQ(choice.tipX, 10);
    EXPECT_DOUBLE_EQ(choice.fromX, 10 - 8.4);
    EXPECT_DOUBLE_EQ(choice.tipY, 10 + 4.2);
}

// The content is icon, gap and label: 14 + 6 + 60 = 80. A chevron reserves 33 on the right and the
// content is centred in the rest. Content that does not fit starts at the left margin of 10
// instead of at a negative position.
TEST(SidebarLayout, ContentIsCentredBesideTheChevron) {
    EXPECT_DOUBLE_EQ(ui::sidebarContentLeft(200, 14, 60, false, 1.0), (200 - 80) / 2.0);
    EXPECT_DOUBLE_EQ(ui::sidebarContentLeft(200, 14, 60, true, 1.0), (200 - 33 - 80) / 2.0);
    EXPECT_DOUBLE_EQ(ui::sidebarContentLeft(90, 14, 160, true, 1.0), 10);
}

TEST(SidebarLayout, LabelRoomKeepsBothMarginsAndTheChevronFree) {
    EXPECT_DOUBLE_EQ(ui::sidebarLabelRoom(110, 14, false, 1.0), 110 - 20 - 14 - 6);
    EXPECT_DOUBLE_EQ(ui::sidebarLabelRoom(110, 14, true, 1.0), 110 - 33 - 10 - 14 - 6);
    // Margins and gap grow with the scale, but the icon size is passed in final pixels and stays
    // 14.
    EXPECT_DOUBLE_EQ(ui::sidebarLabelRoom(220, 14, false, 2.0), 220 - 40 - 14 - 12);
    EXPECT_DOUBLE_EQ(ui::sidebarLabelRoom(40, 14, true, 1.0), 0) << "never negative";
}

// The natural width must be the inverse of the label room, or a label would be cut off at its own
// natural width. With a chevron at scale 1.5 it is 180.5, rounded up to 181, which leaves 93.5 for
// the label of 93.
TEST(SidebarLayout, NaturalWidthLeavesExactlyTheLabelsRoom) {
    for (const bool chevron : {false, true})
        for (const double scale : {1.0, 1.5}) {
            const int width = static_cast<int>(std::ceil(ui::sidebarNaturalWidth(14, 93, chevron, scale)));
            const double room = ui::sidebarLabelRoom(width, 14, chevron, scale);
            EXPECT_GE(room, 93);
            EXPECT_LT(room, 94) << "no more than the pixel rounded up";
        }
}

TEST(SidebarLayout, BottomRowSplitsInHalvesUntilALabelNeedsMore) {
    // The last argument is the gap of 1 between the two buttons. Halves of 220 hold (220 - 1) / 2
    // = 109 whole pixels, and -1 means that no minimum is needed. 126 + 1 + 80 = 207 still fits
    // without widening the sidebar, whereas 128 + 1 + 108 widens it to 237.
    const struct {
        const char* name;
        int fullRow, first, second;
        ui::SidebarWidths expected;
    } cases[] = {
        {"both fit in halves", 120, 100, 109, {220, -1, -1}},
        {"one too wide, both fit side by side", 120, 126, 80, {220, 126, 80}},
        {"both too wide together", 120, 128, 108, {237, 128, 108}},
        {"a long full-width label", 240, 100, 100, {240, -1, -1}},
    };
    for (const auto& c : cases) {
        const ui::SidebarWidths widths = ui::sidebarWidthsFor(220, c.fullRow, c.first, c.second, 1);
        EXPECT_EQ(widths.sidebar, c.expected.sidebar) << c.name;
        EXPECT_EQ(widths.firstMinimum, c.expected.firstMinimum) << c.name;
        EXPECT_EQ(widths.secondMinimum, c.expected.secondMinimum) << c.name;
    }
}

// White image with three bytes per pixel and no padding between rows. The set method expects x and
// y inside the image.
struct InkImage {
    int width, height;
    std::vector<unsigned char> rgb;
    InkImage(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w * h * 3), 255) {}
    void set(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        auto* pixel = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
    }
};

TEST(GlyphInkBox, BoundsTheInkedPixelsRelativeToTheMargin) {
    InkImage image(20, 24);
    image.set(6, 5, 0, 0, 0);
    image.set(10, 17, 255, 249, 255);  // one channel just dark enough
    image.set(15, 2, 250, 250, 250);   // near-white is no ink
    // The margin of 4 is taken off the position and both end pixels count: x = 6 - 4, y = 5 - 4,
    // width = 10 - 6 + 1, height = 17 - 5 + 1. Counting the 250 pixel as ink would stretch the box
    // up and to the right.
    const auto box = ui::findInkBox(image.rgb.data(), image.width, image.height, 4);
    ASSERT_TRUE(box);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(*box, (ui::InkBox{2, 1, 5, 13}));
}

TEST(GlyphInkBox, BlankGlyphHasNoInk) {
    InkImage image(12, 14);
    EXPECT_FALSE(ui::findInkBox(image.rgb.data(), image.width, image.height, 4));
}

TEST(GlyphInkBox, CentringAndCacheKey) {
    // The ink, not the glyph's full box, is centred on (13, 13): 13 - 1 - 3.5 = 8.5 becomes 9, and
    // 13 - 3 - 5 = 5.
    EXPECT_EQ(ui::inkCentredOrigin(13, 13, ui::InkBox{1, 3, 7, 10}), (std::pair<int, int>{9, 5}));
    // The scale is part of the key, so the same font at another scale gets its own entry.
    EXPECT_EQ(ui::inkBoxCacheKey("Sans Bold 9", 1.0), "Sans Bold 9@1.0000");
    EXPECT_EQ(ui::inkBoxCacheKey("Sans 9", 1.25), "Sans 9@1.2500");
}

}  // namespace
