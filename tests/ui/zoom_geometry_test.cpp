#include <gtest/gtest.h>

#include "ui/controls/zoom_geometry.h"

namespace {

using ui::PixelRect;

TEST(ZoomGeometry, ProgressMovesOverTheDurationAndStopsAtItsEnds) {
    EXPECT_DOUBLE_EQ(ui::zoomProgress(0, 110, false), 0.5);
    EXPECT_DOUBLE_EQ(ui::zoomProgress(0, 500, false), 1.0);
    EXPECT_DOUBLE_EQ(ui::zoomProgress(1, 55, true), 0.75);
    EXPECT_DOUBLE_EQ(ui::zoomProgress(1, 500, true), 0.0);
    // A closing run that reverses a half-done opening one needs half the time.
    EXPECT_DOUBLE_EQ(ui::zoomProgress(0.5, 110, true), 0.0);
}

TEST(ZoomGeometry, EaseOutIsCubic) {
    EXPECT_DOUBLE_EQ(ui::zoomEase(0), 0);
    EXPECT_DOUBLE_EQ(ui::zoomEase(1), 1);
    EXPECT_DOUBLE_EQ(ui::zoomEase(0.5), 0.875);
}

TEST(ZoomGeometry, StartScaleIsTheSmallerRatioClampedTo5Percent) {
    const PixelRect to{1000, 1000, 600, 400};
    // Ten times smaller both ways: a tenth, centred on the small rectangle.
    const ui::ZoomFrame tenth = ui::zoomFrame(PixelRect{100, 100, 60, 40}, to, 0);
    EXPECT_EQ(tenth.destination, (PixelRect{100, 100, 60, 40}));
    EXPECT_EQ(tenth.opacity, 0);
    // A hundred times smaller: 5 %.
    const ui::ZoomFrame tiny = ui::zoomFrame(PixelRect{100, 100, 6, 4}, to, 0);
    EXPECT_EQ(tiny.destination.width, 30);
    EXPECT_EQ(tiny.destination.height, 20);
    EXPECT_EQ(tiny.destination.x, 103 - 15);
    EXPECT_EQ(tiny.destination.y, 102 - 10);
    // A larger rectangle than the window does not scale above full size.
    EXPECT_EQ(ui::zoomFrame(PixelRect{0, 0, 2000, 2000}, to, 0).destination.width, 600);
}

TEST(ZoomGeometry, EndOfTheRunIsTheWindowItselfFullyOpaque) {
    const PixelRect to{1000, 1000, 600, 400};
    const ui::ZoomFrame end = ui::zoomFrame(PixelRect{100, 100, 60, 40}, to, 1);
    EXPECT_EQ(end.destination, to);
    EXPECT_EQ(end.opacity, 255);
}

TEST(ZoomGeometry, HalfWayScalesAndMovesTheCentreLinearly) {
    const PixelRect from{0, 0, 100, 100};
    const PixelRect to{1000, 0, 1000, 1000};
    const ui::ZoomFrame half = ui::zoomFrame(from, to, 0.5);
    // Scale 0.1 + 0.9 × 0.5 = 0.55; centre from (50, 50) to (1500, 500).
    EXPECT_EQ(half.destination.width, 550);
    EXPECT_EQ(half.destination.height, 550);
    EXPECT_EQ(half.destination.x, 775 - 275);
    EXPECT_EQ(half.destination.y, 275 - 275);
    EXPECT_EQ(half.opacity, 128);
}

}  // namespace
