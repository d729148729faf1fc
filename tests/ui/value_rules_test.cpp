/*
 * Checks the arithmetic behind a spin box and a slider without creating either control. The spin
 * tests cover ordering and clamping of limits, reading typed text, the sample string for the width
 * and hit-testing the arrows. The slider tests go both ways, from pointer position to value and
 * from value to thumb centre.
 */
#include <gtest/gtest.h>

#include "ui/controls/slider_mapping.h"
#include "ui/controls/spin_value.h"

namespace {

using ui::SpinLimits;

TEST(SpinValue, LimitsInEitherOrder) {
    const auto reversed = SpinLimits::between(600, 30);
    EXPECT_EQ(reversed.minimum, 30);
    EXPECT_EQ(reversed.maximum, 600);
    EXPECT_EQ(reversed.clamp(5), 30);
    EXPECT_EQ(reversed.clamp(601), 600);
    EXPECT_EQ(reversed.clamp(300), 300);
    const auto equal = SpinLimits::between(7, 7);
    EXPECT_EQ(equal.clamp(-100), 7);
}

TEST(SpinValue, TextIsReadAsAClampedDecimalOrKeepsTheStoredValue) {
    const auto limits = SpinLimits::between(30, 600);
    struct Case {
        const char* text;
        int expected;
    };
    // The stored value 99 lies inside the limits, so a fallback can be told from a clamp to 30 or
    // 600. Surrounding blanks are ignored, inner ones are not. A number too big for a 32-bit int
    // still clamps to 600, but one beyond 64 bits counts as unreadable.
    const Case cases[] = {
        {"120", 120},   {"  45 \t", 45}, {"5", 30},       {"9000", 600},   {"-12", 30},
        {"+77", 77},    {"abc", 99},     {"12a", 99},     {"", 99},        {"   ", 99},
        {"1 2", 99},    {"0x40", 99},    {"4.5", 99},     {"+-5", 99},     {"99999999999999999999999", 99},
        {"99999999999", 600},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::spinValueFromText(c.text, limits, 99), c.expected) << '"' << c.text << '"';
}

TEST(SpinValue, WidthSampleIsOneDigitLongerThanTheMaximum) {
    EXPECT_EQ(ui::spinWidthSample(600), "0000");
    EXPECT_EQ(ui::spinWidthSample(65535), "000000");
    // The minus sign takes a place too: two characters plus one.
    EXPECT_EQ(ui::spinWidthSample(-5), "000");
}

TEST(SpinValue, ArrowPartsSplitTheColumnAtHalfHeight) {
    // 80 x 26 control with a 20 pixel arrow column.
    EXPECT_EQ(ui::spinPartAt(59, 5, 80, 26, 20), ui::SpinNone);
    // The column starts at 80 - 20 = 60, and half of 26 puts the first row of the lower arrow at
    // 13.
    EXPECT_EQ(ui::spinPartAt(60, 0, 80, 26, 20), ui::SpinUp);
    EXPECT_EQ(ui::spinPartAt(79, 12, 80, 26, 20), ui::SpinUp);
    EXPECT_EQ(ui::spinPartAt(70, 13, 80, 26, 20), ui::SpinDown);
    EXPECT_EQ(ui::spinPartAt(70, 25, 80, 26, 20), ui::SpinDown);
    EXPECT_EQ(ui::spinPartAt(70, 26, 80, 26, 20), ui::SpinNone);
    EXPECT_EQ(ui::spinPartAt(70, -1, 80, 26, 20), ui::SpinNone);
    EXPECT_EQ(ui::spinPartAt(80, 5, 80, 26, 20), ui::SpinNone);
}

TEST(SliderMapping, PointerPositionsMapOntoValues) {
    // Maximum 11 with a 110 pixel track: 7 + 110 + 7.
    const int width = 124, margin = 7;
    struct Case {
        double x;
        int expected;
    };
    // One value spans 110 / 11 = 10 pixels and the nearest value wins: 4.9 pixels into the track
    // is still 0, 5 pixels is already 1.
    const Case cases[] = {
        {7, 0}, {-40, 0}, {7 + 4.9, 0}, {7 + 5, 1}, {7 + 15, 2}, {7 + 55, 6}, {117, 11}, {500, 11},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::sliderValueAt(c.x, width, 11, margin), c.expected) << c.x;
}

// Two margins of 7 exceed the width of 10, yet the mapping must not divide by zero or run
// backwards: one pixel past the margin reaches the maximum.
TEST(SliderMapping, NarrowSliderStillMaps) {
    EXPECT_EQ(ui::sliderValueAt(7, 10, 11, 7), 0);
    EXPECT_EQ(ui::sliderValueAt(8, 10, 11, 7), 11);
}

TEST(SliderMapping, ThumbCentreFollowsTheValue) {
    EXPECT_DOUBLE_EQ(ui::sliderThumbCentre(0, 11, 124, 7), 7);
    EXPECT_DOUBLE_EQ(ui::sliderThumbCentre(11, 11, 124, 7), 117);
    EXPECT_DOUBLE_EQ(ui::sliderThumbCentre(1, 11, 124, 7), 17);
    // A maximum below 1 counts as 1.
    EXPECT_DOUBLE_EQ(ui::sliderThumbCentre(1, 0, 124, 7), 117);
}

}  // namespace
