/*
 * Checks the computed shapes of the message box icons: line widths, outlines, glyph strokes, dots
 * and the question mark's hook, along with the icon size and the glow rings. Most expected values
 * are written as a fraction of the inner square, so a failure points at the proportion that
 * changed. Optional parts are asserted to exist before they are read, because each message kind
 * fills in a different set of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "appearance/themes.h"
#include "ui/controls/message_icon_geometry.h"

using ui::MessageKind;

namespace {

double distance(const wxPoint2DDouble& a, const wxPoint2DDouble& b) {
    return std::hypot(a.m_x - b.m_x, a.m_y - b.m_y);
}

}  // namespace

TEST(MessageIconGeometry, SquareLineWidthsAndOutlines) {
    const ui::MessageIconGeometry info = ui::messageIconGeometry(MessageKind::Information, 48);
    // A tenth of the 48-pixel bitmap is left free on each side, so the drawing square is 48 -
    // 2*4.8 = 38.4, the factor in the expectations below.
    EXPECT_DOUBLE_EQ(info.margin, 4.8);
    EXPECT_DOUBLE_EQ(info.side, 38.4);
    EXPECT_DOUBLE_EQ(info.outlineWidth, 0.085 * 38.4);
    EXPECT_DOUBLE_EQ(info.glyphWidth, 0.105 * 38.4);
    EXPECT_DOUBLE_EQ(info.glowStep, 0.018 * 38.4);
    EXPECT_FALSE(info.triangle);
    EXPECT_DOUBLE_EQ(info.circleRadius, 0.44 * 38.4);

    const ui::MessageIconGeometry warning = ui::messageIconGeometry(MessageKind::Warning, 48);
    // Stops the test here if there is no triangle, since the values read below describe one.
    ASSERT_TRUE(warning.triangle);
    // Starts halfway along the right edge, from the top corner to the bottom right one.
    EXPECT_DOUBLE_EQ(warning.triangleStart.m_x, 0.735 * 38.4);
    EXPECT_DOUBLE_EQ(warning.triangleStart.m_y, 0.495 * 38.4);
    // Corner 0 is the bottom right one and corner 2 the top. With the top at x = 0.5 the midpoint
    // is (0.5 + 0.97)/2 = 0.735, the start checked above.
    EXPECT_DOUBLE_EQ(warning.triangleCorners[0].m_x, 0.97 * 38.4);
    EXPECT_DOUBLE_EQ(warning.triangleCorners[2].m_y, 0.05 * 38.4);
    EXPECT_DOUBLE_EQ(warning.cornerRadius, 0.11 * 38.4);

    // Tiny bitmaps keep lines of at least 1.5 pixels.
    const ui::MessageIconGeometry tiny = ui::messageIconGeometry(MessageKind::Error, 10);
    // A bitmap of 10 has a square of 8, where the proportional widths would be just 0.085*8 = 0.68
    // and 0.105*8 = 0.84.
    EXPECT_DOUBLE_EQ(tiny.outlineWidth, 1.5);
    EXPECT_DOUBLE_EQ(tiny.glyphWidth, 1.5);
}

TEST(MessageIconGeometry, GlyphsAndDotsPerKind) {
    const double g = 38.4;
    struct Case {
        MessageKind kind;
        std::size_t lines;
        bool hook;
        bool dot;
        // Both dot values are fractions of the square and are multiplied by g when compared; they
        // are unused for a kind without a dot.
        double dotY;
        double dotDiameter;
    };
    const Case cases[] = {
        {MessageKind::Information, 1, false, true, 0.275, 0.058},
        {MessageKind::Warning, 1, false, true, 0.811, 0.055},
        {MessageKind::Error, 2, false, false, 0, 0},
        {MessageKind::Question, 0, true, true, 0.775, 0.058},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const ui::MessageIconGeometry geometry = ui::messageIconGeometry(c.kind, 48);
        EXPECT_EQ(geometry.glyphLines.size(), c.lines);
        EXPECT_EQ(geometry.hook.has_value(), c.hook);
        // Must be fatal: the lines after the skip dereference the optional, which is only valid
        // when it agrees with the table.
        ASSERT_EQ(geometry.dotCentre.has_value(), c.dot);
        if (!c.dot) continue;
        EXPECT_DOUBLE_EQ(geometry.dotCentre->m_x, 0.5 * g);
        EXPECT_DOUBLE_EQ(geometry.dotCentre->m_y, c.dotY * g);
        EXPECT_DOUBLE_EQ(geometry.dotDiameter, c.dotDiameter * g);
    }
    const auto info = ui::messageIconGeometry(MessageKind::Information, 48);
    EXPECT_DOUBLE_EQ(info.glyphLines[0].from.m_y, 0.45 * g);
    EXPECT_DOUBLE_EQ(info.glyphLines[0].to.m_y, 0.755 * g);
    const auto error = ui::messageIconGeometry(MessageKind::Error, 48);
    // The second stroke of the cross starts at the right, x = 0.69, and ends at the bottom, y =
    // 0.69.
    EXPECT_DOUBLE_EQ(error.glyphLines[1].from.m_x, 0.69 * g);
    EXPECT_DOUBLE_EQ(error.glyphLines[1].to.m_y, 0.69 * g);
}

TEST(MessageIconGeometry, QuestionHookLeavesTheArcAlongItsTangent) {
    const double g = 38.4;
    const auto question = ui::messageIconGeometry(MessageKind::Question, 48);
    ASSERT_TRUE(question.hook);
    const ui::QuestionHook& hook = *question.hook;
    const double pi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(hook.radius, 0.145 * g);
    EXPECT_DOUBLE_EQ(hook.startAngle, 0.8 * pi);
    // The end angle is left above 2*pi, so that it exceeds the start and the sweep is a plain
    // difference: 2.2*pi - 0.8*pi = 1.4*pi, or 252 degrees.
    EXPECT_DOUBLE_EQ(hook.endAngle, 2.2 * pi);
    EXPECT_DOUBLE_EQ(hook.end.m_y, 0.59 * g);

    // Angle 2.2*pi is the same point as 0.2*pi, one full turn less, so the arc's end is recomputed
    // here independently of the stored angle.
    const wxPoint2DDouble arcEnd(hook.centre.m_x + hook.radius * std::cos(0.2 * pi),
                                 hook.centre.m_y + hook.radius * std::sin(0.2 * pi));
    // Both control points lie this far from their ends of the curve: 0.55 of the vertical drop
    // from the arc's end to the hook's end.
    const double o = 0.55 * (0.59 * g - arcEnd.m_y);
    EXPECT_NEAR(distance(arcEnd, hook.control1), o, 1e-9);
    // The first control point continues the clockwise arc: perpendicular to its radius.
    const double dot = (hook.control1.m_x - arcEnd.m_x) * (arcEnd.m_x - hook.centre.m_x) +
                       (hook.control1.m_y - arcEnd.m_y) * (arcEnd.m_y - hook.centre.m_y);
    EXPECT_NEAR(dot, 0.0, 1e-9);
    // A zero dot product also fits the opposite direction. Y grows downwards, so a larger y proves
    // that the curve goes on down rather than back along the arc.
    EXPECT_GT(hook.control1.m_y, arcEnd.m_y);
    // The second control point is straight above the end, so the curve arrives there vertically.
    EXPECT_DOUBLE_EQ(hook.control2.m_x, hook.end.m_x);
    EXPECT_DOUBLE_EQ(hook.control2.m_y, 0.59 * g - o);
}

TEST(MessageIconSide, IsFortyEightAtLeast) {
    EXPECT_EQ(ui::messageIconSide(1.0), 48);
    // 48*0.78 would be about 37, so the minimum applies; above a scale of 1 the side grows in
    // proportion, as in 48*1.5 = 72.
    EXPECT_EQ(ui::messageIconSide(0.78), 48);
    EXPECT_EQ(ui::messageIconSide(1.5), 72);
    EXPECT_EQ(ui::messageIconSide(2.0), 96);
}

TEST(GlowStrokes, FiveRingsWidestAndFaintestFirst) {
    const appearance::AmberTheme dark;
    const appearance::SlateTheme light;
    const auto darkRings = ui::glowStrokes(dark, 3.0, 0.5);
    ASSERT_EQ(darkRings.size(), 5u);
    for (std::size_t i = 0; i < darkRings.size(); ++i) {
        // Ring number n runs from 5 at index 0 down to 1 at index 4. Drawing in that order puts
        // the narrow, stronger rings on top of the wide, faint ones.
        const int n = 5 - static_cast<int>(i);
        EXPECT_EQ(darkRings[i].alpha, 10 * (6 - n)) << n;
        // Each ring adds one step on both sides of the 3.0 line, hence the factor 2: ring 5 is 3 +
        // 2*5*0.5 = 8 wide and ring 1 is 4.
        EXPECT_DOUBLE_EQ(darkRings[i].width, 3.0 + 2 * n * 0.5) << n;
    }
    const auto lightRings = ui::glowStrokes(light, 3.0, 0.5);
    ASSERT_EQ(lightRings.size(), 5u);
    // A light theme glows at half the dark theme's alpha, from 5 for the widest ring to 25 for the
    // narrowest.
    EXPECT_EQ(lightRings.front().alpha, 5);
    EXPECT_EQ(lightRings.back().alpha, 25);
}
