/*
 * Checks where the row of page dots sits, which dot a click lands on, and how the page range is
 * written. The layouts share their numbers: at scale 1 a dot is 7 wide with a gap of 8, so dots
 * repeat every 15.
 */
#include <gtest/gtest.h>

#include "ui/controls/page_indicator_layout.h"

namespace {

using ui::PageIndicatorLayout;

TEST(PageIndicatorLayout, OnePageHasNoDotsAndIgnoresClicks) {
    const PageIndicatorLayout layout{1, 400, 0, 1.0};
    EXPECT_EQ(layout.rowWidth(), 0);
    EXPECT_EQ(layout.hitTest(200), -1);
    EXPECT_EQ((PageIndicatorLayout{0, 400, 0, 1.0}.hitTest(200)), -1);
}

TEST(PageIndicatorLayout, DotsAreCentredWithoutText) {
    const PageIndicatorLayout layout{5, 400, 0, 1.0};
    EXPECT_DOUBLE_EQ(layout.rowWidth(), 4 * 8 + 5 * 7);
    EXPECT_DOUBLE_EQ(layout.startX(), (400 - 67) / 2.0);
}

TEST(PageIndicatorLayout, DotsMoveLeftOfTheTextButKeepTheLeftMargin) {
    const PageIndicatorLayout crowded{5, 300, 150, 1.0};
    // Centred, the row would start at 116.5; the text pushes it left to 55.
    EXPECT_DOUBLE_EQ(crowded.startX(), 300 - 12 - 150 - 16 - 67);
    EXPECT_LT(crowded.startX(), (300 - 67) / 2.0);
    const PageIndicatorLayout squeezed{5, 200, 150, 1.0};
    // The same sum gives -45 here, so the margin of 12 wins; at scale 2 that margin doubles to 24.
    EXPECT_DOUBLE_EQ(squeezed.startX(), 12);
    const PageIndicatorLayout scaled{5, 200, 150, 2.0};
    EXPECT_DOUBLE_EQ(scaled.startX(), 24);
}

TEST(PageIndicatorLayout, HitTestCoversEachDotAndItsGap) {
    // A dot's zone runs from 4 before it to just under 11 after its left edge, so neighbouring
    // zones meet without overlapping.
    const PageIndicatorLayout layout{5, 400, 0, 1.0};
    const double start = layout.startX();
    struct Case {
        double x;
        long long expected;
    };
    const Case cases[] = {
        {start - 4.5, -1}, {start - 4, 0}, {start + 3, 0}, {start + 10.9, 0}, {start + 11, 1},
        {start + 4 * 15, 4}, {start + 4 * 15 + 10.9, 4}, {start + 5 * 15 - 4, -1}, {0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(layout.hitTest(c.x), c.expected) << c.x - start;
}

TEST(PageIndicatorLayout, HugePageCountsDoNotWrap) {
    const PageIndicatorLayout layout{std::uint64_t{1} << 40, 400, 0, 1.0};
    EXPECT_DOUBLE_EQ(layout.startX(), 12);
    // (45 + 4) / 15 is 3.27, hence dot 3.
    EXPECT_EQ(layout.hitTest(12 + 15 * 3), 3);
}

TEST(PageRangeText, ShortLongAndEmptyForms) {
    EXPECT_EQ(ui::pageRangeText(3, 3, 9), "3/9");
    EXPECT_EQ(ui::pageRangeText(1, 6, 14), "1-6/14");
    EXPECT_EQ(ui::pageRangeText(0, 0, 0), "");
    // A first page beyond the last falls back to the short form with the last page.
    EXPECT_EQ(ui::pageRangeText(5, 2, 9), "2/9");
    EXPECT_EQ(ui::pageRangeText(9000000000LL, 9000000005LL, 9000000010LL), "9000000000-9000000005/9000000010");
}

}  // namespace
