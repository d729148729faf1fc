/*
 * Draws one logo frame from back to front: the waves with a glow under the main one, the dot, then
 * the word mark with its glow, fill and contour. Positions and strengths come from the motion
 * functions, and the width of the word mark decides how much room the waves get. Both glows take
 * the same path: a cached mask is rebuilt when its key changes and then painted in the current
 * colour, or the glow is stroked directly when no mask can be used. The cache belongs to the
 * caller and carries the masks from frame to frame.
 */
#include "ui/controls/pulse_logo_painter.h"

#include <wx/brush.h>
#include <wx/graphics.h>

#include <cmath>

#include "appearance/colour_math.h"
#include "ui/controls/pulse_logo_motion.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr const char* kWordMark = "QX";

// The outline's coordinates are relative to its own corner; left and top move them to their place
// in the widget.
wxGraphicsPath outlinePath(wxGraphicsContext& gc, const TextOutline& outline, double left, double top) {
    wxGraphicsPath path = gc.CreatePath();
    const auto& items = outline.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OutlineItem& item = items[i];
        switch (item.kind) {
            case OutlineKind::Move: path.MoveToPoint(left + item.x, top + item.y); break;
            case OutlineKind::Line: path.AddLineToPoint(left + item.x, top + item.y); break;
            case OutlineKind::Curve:
                // A curve takes three items in a row: two control points and the end point. One
                // cut short by the end of the list is left out instead of reading past it.
                if (i + 2 < items.size()) {
                    const OutlineItem& second = items[i + 1];
                    const OutlineItem& end = items[i + 2];
                    path.AddCurveToPoint(left + item.x, top + item.y, left + second.x, top + second.y, left + end.x,
                                         top + end.y);
                    // Leaves i on the end point, so the check after the switch reads closesFigure
                    // from there and the loop goes on with the item after it.
                    i += 2;
                }
                break;
        }
        if (items[i].closesFigure) path.CloseSubpath();
    }
    return path;
}

// A polyline through every stride-th point and the last one.
wxGraphicsPath polylinePath(wxGraphicsContext& gc, const std::vector<WavePoint>& points, std::size_t stride) {
    wxGraphicsPath path = gc.CreatePath();
    // Needs at least one point, which sampleWave gives whenever the layout has waves;
    // drawPulseLogo checks that first.
    path.MoveToPoint(points.front().x, points.front().y);
    for (std::size_t i = stride; i < points.size(); i += stride) path.AddLineToPoint(points[i].x, points[i].y);
    // With 10 points and a stride of 4 the loop stops at index 8, so index 9 is added here; with 9
    // points index 8 is already the last.
    if ((points.size() - 1) % stride != 0) path.AddLineToPoint(points.back().x, points.back().y);
    return path;
}

void strokeGlow(wxGraphicsContext& gc, const wxGraphicsPath& path, const wxColour& colour, double strength,
                double baseWidth, bool dark, double scale) {
    // The strokes overlap, so their alphas add up towards the path and the glow fades outwards.
    for (const GlowStroke& stroke : glowStrokes(strength, baseWidth, dark, scale)) {
        gc.SetPen(roundPen(gc, withAlpha(colour, stroke.alpha), stroke.width));
        gc.StrokePath(path);
    }
}

// One wave mask serves this long before the step in its key moves on.
constexpr double kWaveGlowSeconds = 0.2;
// The wave's glow is soft enough to be kept at half the widget's resolution.
constexpr double kWaveGlowResolution = 0.5;

// Paints a glow from `mask`, first building it with `build` when `key` changed.
template <typename Build>
bool paintCachedGlow(wxGraphicsContext& gc, CairoGlowMask& mask, std::optional<PulseGlowCache::Key>& cachedKey,
                     const PulseGlowCache::Key& key, Build build, const wxColour& colour, double strength) {
    auto* cairo = static_cast<cairo_t*>(gc.GetNativeContext());
    // Returning false makes the caller stroke the glow directly.
    if (!cairo) return false;
    // An empty key differs from any real one, so the first call builds the mask. Whatever a
    // builder newly depends on has to join the key, or an old mask stays in use. Colour and
    // strength are not part of it because they are applied when the mask is painted.
    if (cachedKey != key) {
        build(mask);
        cachedKey = key;
    }
    mask.paint(cairo, colour, strength);
    return true;
}

}  // namespace

void drawPulseLogo(wxGraphicsContext& gc, const PulseFrame& frame, const std::optional<TextOutline>& mark,
                   const wxFont& font, PulseGlowCache* glowCache) {
    const double s = frame.scale;
    const bool dark = frame.dark;
    const wxColour& accent = frame.accent;
    const wxColour& background = frame.background;
    const double seconds = frame.seconds;
    const double phase = breathingPhase(seconds);

    double markWidth = 0, markHeight = 0;
    if (mark) {
        markWidth = mark->width;
        markHeight = mark->height;
    } else {
        // The font has to be set before the text can be measured; the colour has no effect on the
        // size.
        gc.SetFont(font, accent);
        gc.GetTextExtent(kWordMark, &markWidth, &markHeight);
    }
    const PulseLayout layout = pulseLayout(frame.size.x, frame.size.y, static_cast<int>(markWidth), s);
    if (layout.hasWaves()) {
        // A lightness of 100 leaves a colour as it is, so only the dark theme brightens the accent
        // here.
        const wxColour waveInk = accent.ChangeLightness(dark ? 115 : 100);
        const auto& waves = pulseWaves();
        for (std::size_t w = 0; w < waves.size(); ++w) {
            const auto points = sampleWave(layout, waves[w], seconds, s);
            const bool mainWave = w + 1 == waves.size();
            if (mainWave && frame.bloom) {
                // The wide glow strokes are most of a frame's cost; along every fourth
                // sample (6 pixels apart) they look the same at a third less.
                const long step = static_cast<long>(std::floor(seconds / kWaveGlowSeconds));
                const auto buildWaveGlow = [&](CairoGlowMask& mask) {
                    // Sampled at the start of the step, not at the current time, so the mask is
                    // the same whichever frame of the step builds it.
                    const auto held = sampleWave(layout, waves[w], step * kWaveGlowSeconds, s);
                    mask.build(polylinePath(gc, held, 4), wxRect2DDouble(0, 0, frame.size.x, frame.size.y),
                               kWaveGlowResolution, glowStrokes(1.0, 2 * s, dark, s));
                };
                // The strokes in the branch below serve both a missing cache and a context without
                // Cairo; they follow the current samples instead of the held ones.
                if (!glowCache || !paintCachedGlow(gc, glowCache->waveMask, glowCache->waveKey,
                                                   {frame.size, s, dark, step}, buildWaveGlow, waveInk, 1.0))
                    strokeGlow(gc, polylinePath(gc, points, 4), waveInk, 1.0, 2 * s, dark, s);
            }
            // Drawn after the glow so that the line stays crisp on top, and through each sample,
            // since a thin line would show the corners.
            const wxGraphicsPath path = polylinePath(gc, points, 1);
            gc.SetPen(roundPen(gc, withAlpha(waveInk, waves[w].alpha), s * waves[w].lineWidth));
            gc.StrokePath(path);
        }

        const WavePoint dot = travellingDot(layout, phase, seconds, s);
        const double radius = 11 * s;
        // The halo fades to alpha 0 at its rim, so the circle shows no edge.
        wxGraphicsGradientStops stops(withAlpha(accent, 190), withAlpha(accent, 0));
        stops.Add(withAlpha(accent, 90), 0.35f);
        stops.Add(withAlpha(accent, 26), 0.65f);
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(gc.CreateRadialGradientBrush(dot.x, dot.y, dot.x, dot.y, radius, stops));
        gc.DrawEllipse(dot.x - radius, dot.y - radius, 2 * radius, 2 * radius);
        const double core = 2.6 * s;
        gc.SetBrush(wxBrush(accent.ChangeLightness(dark ? 165 : 100)));
        gc.DrawEllipse(dot.x - core, dot.y - core, 2 * core, 2 * core);
    }

    const double strength = wordMarkStrength(phase, frame.hovered);
    // As the strength goes from 0 to 1, the mix factor goes from 0.16 to 0.58 in the dark theme
    // and from 0.12 to 0.50 in the light one.
    const wxColour fill = dark ? appearance::mixColour(background, accent, 0.42 * strength + 0.16)
                               : appearance::mixColour(background, accent, 0.38 * strength + 0.12);
    const wxColour ink = appearance::mixColour(appearance::mixColour(background, accent, dark ? 0.55 : 0.45),
                                               accent.ChangeLightness(dark ? 150 : 100), strength);
    const double top = layout.centreY - markHeight / 2;
    // Plain text has no path to fill or stroke, so this form ends here without a glow.
    if (!mark) {
        gc.SetFont(font, ink);
        gc.DrawText(kWordMark, layout.markLeft, top);
        return;
    }
    const wxGraphicsPath path = outlinePath(gc, *mark, layout.markLeft, top);
    if (frame.bloom) {
        // Built at full strength; the breathing only changes the alpha it is painted with.
        const auto buildMarkGlow = [&](CairoGlowMask& mask) {
            const std::vector<GlowStroke> strokes = glowStrokes(1.0, 1.4 * s, dark, s);
            // Half the widest stroke lies outside the path, and one more pixel leaves room for
            // soft edges. At scale 1 the widest stroke is 16.8, which gives a reach of 9.4.
            const double reach = strokes.empty() ? 0 : strokes.front().width / 2 + 1;
            mask.build(path, wxRect2DDouble(layout.markLeft - reach, top - reach, markWidth + 2 * reach,
                                            markHeight + 2 * reach),
                       1.0, strokes);
        };
        // The step stays 0 because the word mark does not move; breathing and hovering change only
        // the strength passed along, so the mask remains usable.
        if (!glowCache || !paintCachedGlow(gc, glowCache->markMask, glowCache->markKey, {frame.size, s, dark, 0},
                                           buildMarkGlow, ink, strength))
            strokeGlow(gc, path, ink, strength, 1.4 * s, dark, s);
    }
    gc.SetBrush(wxBrush(fill));
    // With the winding rule, figures that overlap in the same direction stay filled where they
    // cross; the odd-even rule would leave holes there.
    gc.FillPath(path, wxWINDING_RULE);
    wxGraphicsPenInfo pen(ink, 1.4 * s);
    pen.Join(wxJOIN_ROUND);
    gc.SetPen(gc.CreatePen(pen));
    // Stroked after the fill, which would otherwise cover the inner half of the contour.
    gc.StrokePath(path);
}

}  // namespace ui
