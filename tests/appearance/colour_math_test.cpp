/*
 * Pins the arithmetic of the colour mixer, the saturation scaler and the DPI scale with fixed
 * inputs and exact channel values. Colours go through rgb, which drops alpha, so opacity is
 * asserted separately where it matters. The two colour functions convert fractions differently:
 * mixing truncates, saturation scaling rounds to nearest.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"

using appearance::mixColour;
using appearance::withSaturation;

namespace {
std::tuple<int, int, int> rgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }
}  // namespace

TEST(MixColour, ClampsTheFractionAndTruncatesTowardZero) {
    const wxColour a(10, 200, 0);
    const wxColour b(20, 100, 255);
    EXPECT_EQ(rgb(mixColour(a, b, 1.7)), rgb(b));
    EXPECT_EQ(rgb(mixColour(a, b, -0.2)), rgb(a));
    // 10 + 10*0.25 = 12.5, 200 - 100*0.25 = 175, 0 + 255*0.25 = 63.75
    EXPECT_EQ(rgb(mixColour(a, b, 0.25)), std::make_tuple(12, 175, 63));
    // A falling channel truncates toward zero too: 200 - 100*0.333 = 166.7 -> 166.
    EXPECT_EQ(mixColour(a, b, 0.333).Green(), 166);
    EXPECT_EQ(mixColour(wxColour(1, 2, 3, 0), b, 0.5).Alpha(), 255);
}

TEST(MixColour, DarkDialogBackgroundsComeOutOfTheMix) {
    // The second colour is weighted 0.3: 4 + 7*0.3 = 6.1, 8 + 12*0.3 = 11.6 and 17 + 21*0.3 = 23.3
    // truncate to 6, 11 and 23.
    EXPECT_EQ(rgb(mixColour(wxColour(4, 8, 17), wxColour(11, 20, 38), 0.3)), std::make_tuple(6, 11, 23));
    EXPECT_EQ(rgb(mixColour(wxColour(7, 5, 1), wxColour(22, 15, 6), 0.3)), std::make_tuple(11, 8, 2));
}

TEST(WithSaturation, ScalesTheHsvSaturation) {
    const wxColour accent(47, 128, 237);
    // The largest channel, 237, stays fixed and the others move towards it: 237 - 190*8/11 = 98.8
    // rounds to 99, and 237 - 109*8/11 = 157.7 to 158.
    EXPECT_EQ(rgb(withSaturation(accent, 8 / 11.0)), std::make_tuple(99, 158, 237));
    EXPECT_EQ(rgb(withSaturation(accent, 1.0)), rgb(accent));
    EXPECT_EQ(rgb(withSaturation(accent, 0.0)), std::make_tuple(237, 237, 237));
    EXPECT_EQ(rgb(withSaturation(accent, 3.0)), rgb(accent));
    EXPECT_EQ(rgb(withSaturation(accent, -1.0)), std::make_tuple(237, 237, 237));
}

TEST(WithSaturation, KeepsTheHueInEverySectorAndLeavesGreysAlone) {
    // One colour per hue sector, each fully kept at factor 1.
    const wxColour sectors[] = {{255, 100, 0}, {120, 255, 0}, {0, 255, 130}, {0, 90, 255},
                                {150, 0, 255}, {255, 0, 120}, {255, 152, 48}, {70, 220, 120}};
    for (const wxColour& c : sectors) EXPECT_EQ(rgb(withSaturation(c, 1.0)), rgb(c)) << c.GetAsString();
    EXPECT_EQ(rgb(withSaturation(wxColour(255, 0, 0), 0.5)), std::make_tuple(255, 128, 128));
    // Black has a largest channel of zero, so its saturation cannot come from a plain division by
    // that channel.
    EXPECT_EQ(rgb(withSaturation(wxColour(0, 0, 0), 0.5)), std::make_tuple(0, 0, 0));
    EXPECT_EQ(rgb(withSaturation(wxColour(90, 90, 90), 0.2)), std::make_tuple(90, 90, 90));
    EXPECT_EQ(withSaturation(wxColour(9, 9, 9, 10), 0.5).Alpha(), 255);
}

TEST(DipScale, IsDpiOverNinetySixDividedByAPositiveContentScale) {
    EXPECT_DOUBLE_EQ(appearance::dipScale(96, 0), 1.0);
    EXPECT_DOUBLE_EQ(appearance::dipScale(144, 0), 1.5);
    EXPECT_DOUBLE_EQ(appearance::dipScale(192, 2.0), 1.0);
    // A content scale of zero or less is ignored, leaving 144/96 = 1.5.
    EXPECT_DOUBLE_EQ(appearance::dipScale(144, -1.0), 1.5);
}
