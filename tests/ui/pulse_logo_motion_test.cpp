/*
 * Checks the motion and geometry of the pulsing logo, then the text outline built with Cairo and
 * Pango. The motion functions are given a time or a phase and a layout from pulseLayout, so they
 * need no drawing surface. The outline tests do need one, and CairoCanvas supplies it together
 * with a font.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "ui/controls/cairo_text_outline.h"
#include "ui/controls/pulse_logo_motion.h"

namespace {

TEST(PulseLogoMotion, BreathingStartsAtFullStrengthAndRepeats) {
    // The period is 3.4 s: full at 0, lowest halfway at 1.7, and half strength a quarter of the
    // way through at 0.85.
    EXPECT_NEAR(ui::breathingPhase(0), 1.0, 1e-12);
    EXPECT_NEAR(ui::breathingPhase(1.7), 0.0, 1e-12);
    EXPECT_NEAR(ui::breathingPhase(3.4), 1.0, 1e-12);
    EXPECT_NEAR(ui::breathingPhase(0.85), 0.5, 1e-12);
}

TEST(PulseLogoMotion, WordMarkStrength) {
    EXPECT_DOUBLE_EQ(ui::wordMarkStrength(1.0, false), 1.0);
    EXPECT_NEAR(ui::wordMarkStrength(0.0, false), std::exp(-1 / 0.1764), 1e-12);
    // With the flag set, the lowest strength is 0.55 instead of about 0.003, while full strength
    // stays 1.
    EXPECT_DOUBLE_EQ(ui::wordMarkStrength(0.0, true), 0.55);
    EXPECT_DOUBLE_EQ(ui::wordMarkStrength(1.0, true), 1.0);
}

TEST(PulseLogoMotion, LayoutPutsTheMarkAtTheRightAndWavesBeforeIt) {
    const auto layout = ui::pulseLayout(300, 74, 60, 1.0);
    EXPECT_DOUBLE_EQ(layout.margin, 16);
    EXPECT_DOUBLE_EQ(layout.markLeft, 300 - 16 - 60);
    EXPECT_DOUBLE_EQ(layout.waveEnd, 300 - 16 - 60 - 12);
    EXPECT_DOUBLE_EQ(layout.centreY, 37);
    EXPECT_TRUE(layout.hasWaves());
    // At width 100 the waves would end at 100 - 16 - 60 - 12 = 12, left of the margin of 16, so
    // there is no room for them.
    EXPECT_FALSE(ui::pulseLayout(100, 74, 60, 1.0).hasWaves());
}

TEST(PulseLogoMotion, WavesAreSampledEveryPixelAndAHalfAndPinnedAtBothEnds) {
    const auto layout = ui::pulseLayout(300, 74, 60, 1.0);
    const double span = layout.waveEnd - layout.margin;
    for (const auto& wave : ui::pulseWaves()) {
        const auto points = ui::sampleWave(layout, wave, 2.3, 1.0);
        // The span is 212 - 16 = 196, and 196 / 1.5 rounds up to 131 steps, which need 132 points.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(std::ceil(span / 1.5)) + 1);
        EXPECT_DOUBLE_EQ(points.front().x, layout.margin);
        EXPECT_DOUBLE_EQ(points.back().x, layout.waveEnd);
        EXPECT_NEAR(points.front().y, layout.centreY, 1e-9);
        EXPECT_NEAR(points.back().y, layout.centreY, 1e-9);
        // The small tolerance absorbs rounding where a wave reaches its full amplitude.
        for (const auto& point : points) EXPECT_LE(std::abs(point.y - layout.centreY), wave.amplitude + 1e-9);
    }
    // A layout without room for waves gives no points, so callers must not take front() or back()
    // unchecked.
    EXPECT_TRUE(ui::sampleWave(ui::pulseLayout(100, 74, 60, 1.0), ui::pulseWaves()[0], 0, 1.0).empty());
}

TEST(PulseLogoMotion, TravellingDotRidesFromEndToEnd) {
    const auto layout = ui::pulseLayout(300, 74, 60, 1.0);
    const auto atStart = ui::travellingDot(layout, 1.0, 0, 1.0);
    // Phase 1 puts the dot at the waves' end and phase 0 at the margin, so it travels with the
    // breathing.
    EXPECT_DOUBLE_EQ(atStart.x, layout.waveEnd);
    EXPECT_NEAR(atStart.y, layout.centreY, 1e-9);
    EXPECT_DOUBLE_EQ(ui::travellingDot(layout, 0.0, 1.7, 1.0).x, layout.margin);
}

TEST(PulseLogoMotion, GlowStrokesRunFromWideAndFaintToNarrow) {
    const auto dark = ui::glowStrokes(1.0, 2.0, true, 1.0);
    // The strokes go from step 7 down to step 1, and a step n has alpha 55 / (n + 1) and adds 2 *
    // n * 1.1 to the line width: 17.4 wide at first, 4.2 at last.
    ASSERT_EQ(dark.size(), 7u);
    EXPECT_EQ(dark.front().alpha, 7);  // round(55 / 8)
    EXPECT_DOUBLE_EQ(dark.front().width, 2 * 7 * 1.1 + 2.0);
    EXPECT_EQ(dark.back().alpha, 28);  // round(55 / 2)
    EXPECT_DOUBLE_EQ(dark.back().width, 2 * 1.1 + 2.0);
    EXPECT_TRUE(ui::glowStrokes(0.0, 2.0, true, 1.0).empty());
    EXPECT_TRUE(ui::glowStrokes(-1.0, 2.0, true, 1.0).empty());
    // Faint light-theme glows skip the strokes that would be invisible.
    const auto faint = ui::glowStrokes(0.1, 1.4, false, 1.0);
    for (const auto& stroke : faint) EXPECT_GT(stroke.alpha, 0);
    EXPECT_LT(faint.size(), 7u);
}

// Owns a small image surface, a context on it and a font, and releases them when the test ends. It
// must not be copied, since two owners would release the same handles.
struct CairoCanvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    // Members are initialised in the order they are declared, so surface has to stay above this
    // line.
    cairo_t* cairo = cairo_create(surface);
    PangoFontDescription* font = pango_font_description_from_string("Sans Bold");
    // An absolute size does not depend on the font resolution of the machine, which keeps the size
    // limits below meaningful.
    CairoCanvas() { pango_font_description_set_absolute_size(font, 28 * PANGO_SCALE); }
    ~CairoCanvas() {
        pango_font_description_free(font);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
};

TEST(CairoTextOutline, OutlineOfTheWordMarkIsRelativeToItsBox) {
    CairoCanvas canvas;
    const auto outline = ui::buildCairoTextOutline(canvas.cairo, canvas.font, "QX");
    ASSERT_TRUE(outline);
    ASSERT_FALSE(outline->items.empty());
    EXPECT_EQ(outline->items.front().kind, ui::OutlineKind::Move);
    EXPECT_TRUE(outline->items.back().closesFigure);
    EXPECT_GT(outline->width, 20);
    EXPECT_GT(outline->height, 14);
    // Starts far above any coordinate, so the first item replaces it.
    double left = 1e9, top = 1e9;
    int curveRun = 0;
    bool sawCurve = false;
    for (const auto& item : outline->items) {
        left = std::min(left, item.x);
        top = std::min(top, item.y);
        EXPECT_LE(item.x, outline->width);
        EXPECT_LE(item.y, outline->height);
        if (item.kind == ui::OutlineKind::Curve) {
            ++curveRun;
            sawCurve = true;
        } else {
            // A Cairo curve takes three points, two control points and an end, so a run of curve
            // items must be a multiple of three when another kind follows.
            EXPECT_EQ(curveRun % 3, 0);
            curveRun = 0;
        }
    }
    EXPECT_TRUE(sawCurve);  // the Q has round strokes
    // The box is tight: its left and top edges touch the outermost points, which is what makes the
    // coordinates relative to it.
    EXPECT_DOUBLE_EQ(left, 0);
    EXPECT_DOUBLE_EQ(top, 0);
    // The context is left without a path.
    EXPECT_FALSE(cairo_has_current_point(canvas.cairo));
}

TEST(CairoTextOutline, NothingToOutline) {
    CairoCanvas canvas;
    EXPECT_FALSE(ui::buildCairoTextOutline(canvas.cairo, canvas.font, ""));
    // Spaces advance the pen but draw nothing, so they leave no path to outline.
    EXPECT_FALSE(ui::buildCairoTextOutline(canvas.cairo, canvas.font, "   "));
    EXPECT_FALSE(ui::buildCairoTextOutline(nullptr, canvas.font, "QX"));
    EXPECT_FALSE(ui::buildCairoTextOutline(canvas.cairo, nullptr, "QX"));
}

}  // namespace
