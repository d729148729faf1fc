/*
 * Checks the numbers behind the status icon without drawing it: which state is chosen, and where
 * bars, device outline and dot fall at a given size.
 */
#include <gtest/gtest.h>

#include "desktop/status_icon.h"

namespace {

TEST(StatusIcon, TrayState) {
    // A false first argument gives 0 even with a count of 3; otherwise the count decides between 1
    // and 2.
    EXPECT_EQ(ui::trayStateFor(false, 3), 0);
    EXPECT_EQ(ui::trayStateFor(true, 0), 1);
    EXPECT_EQ(ui::trayStateFor(true, 2), 2);
}

TEST(StatusIcon, BarsByIconSize) {
    struct Case {
        int size;
        std::size_t bars;
    };
    // The sizes sit on both sides of each step: one bar below 24, four from 24, eight from 40.
    for (const Case& c : std::vector<Case>{{16, 1}, {23, 1}, {24, 4}, {39, 4}, {40, 8}, {64, 8}}) {
        const auto g = ui::statusIconGeometry(c.size, 0);
        ASSERT_EQ(g.bars.size(), c.bars) << c.size;
        for (const auto& bar : g.bars) {
            EXPECT_GE(bar.width, 1);
            EXPECT_GE(bar.height, 1);
            // At size 16 the bars start no further left than round(4.8) = 5 and end by round(11.2)
            // = 11, plus half a pixel.
            EXPECT_GE(bar.x, std::round(0.3 * c.size));
            EXPECT_LE(bar.x + bar.width, std::round(0.7 * c.size) + 0.5) << c.size;
        }
        for (std::size_t i = 1; i < g.bars.size(); ++i)
            EXPECT_GE(g.bars[i].x, g.bars[i - 1].x + g.bars[i - 1].width + 1) << "bars keep a gap";
    }
}

TEST(StatusIcon, DeviceStrokeSitsOnWholePixels) {
    const auto odd = ui::statusIconGeometry(16, 1);  // stroke round(1.12) = 1
    EXPECT_EQ(odd.deviceStroke, 1);
    // An odd stroke is centred on a half pixel: 1 wide at 3.5 covers 3 to 4. An even one, 2 wide
    // at 6, covers 5 to 7.
    EXPECT_DOUBLE_EQ(odd.device[0].x, 3.5);
    const auto even = ui::statusIconGeometry(32, 1);  // stroke round(2.24) = 2
    EXPECT_EQ(even.deviceStroke, 2);
    EXPECT_DOUBLE_EQ(even.device[0].x, 6);
    EXPECT_EQ(odd.device.size(), 8u);
}

TEST(StatusIcon, DotSizeGlowAndShape) {
    const auto small = ui::statusIconGeometry(16, 2);  // 0.21 * 16 = 3.4 -> at least 4
    EXPECT_EQ(small.dot.width, 4);
    EXPECT_FALSE(small.dotIsCircle);
    EXPECT_FALSE(small.dotGlow) << "1.2 * 2 is below 2.5";
    const auto large = ui::statusIconGeometry(32, 1);  // 6.72 -> 7
    EXPECT_EQ(large.dot.width, 7);
    EXPECT_TRUE(large.dotIsCircle);
    EXPECT_TRUE(large.dotGlow);
    // 12.5 rounds away from zero, so the dot starts at 13.
    EXPECT_DOUBLE_EQ(large.dot.x, std::round(16 - 3.5));
    EXPECT_DOUBLE_EQ(large.glowRadius, 2.2 * 3.5);
    EXPECT_TRUE(ui::statusIconGeometry(0, 0).size == 1) << "the size is at least 1";
}

}  // namespace
