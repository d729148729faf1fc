/*
 * Computes the shapes of the message icons as fractions of the icon's side, apart from any
 * drawing. The kind picks a triangle or a circle as outline, then the lines, hook and dot inside
 * it; parts a kind lacks stay empty, which is how the painter knows to leave them out. Glow rings
 * are listed separately, from the widest in.
 */
#include "ui/controls/message_icon_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "appearance/theme.h"

namespace ui {
namespace {

constexpr int kGlowRings = 5;

// Centre height and diameter as fractions of the side; horizontally the dot is centred.
struct DotPlacement {
    double y;
    double diameter;
};

}  // namespace

MessageIconGeometry messageIconGeometry(MessageKind kind, double bitmapSide) {
    MessageIconGeometry g;
    g.margin = 0.1 * bitmapSide;
    g.side = bitmapSide - 2 * g.margin;
    const double s = g.side;
    // For a 48-pixel bitmap the margin is 4.8 and the side 38.4, giving an outline of about 3.26;
    // the floor of 1.5 keeps small icons from thinning out.
    g.outlineWidth = std::max(0.085 * s, 1.5);
    g.glyphWidth = std::max(0.105 * s, 1.5);
    g.glowStep = 0.018 * s;

    g.triangle = kind == MessageKind::Warning;
    if (g.triangle) {
        const wxPoint2DDouble bottomRight(0.97 * s, 0.94 * s);
        const wxPoint2DDouble bottomLeft(0.03 * s, 0.94 * s);
        const wxPoint2DDouble top(0.5 * s, 0.05 * s);
        g.triangleStart = wxPoint2DDouble((top.m_x + bottomRight.m_x) / 2, (top.m_y + bottomRight.m_y) / 2);
        g.triangleCorners = {bottomRight, bottomLeft, top};
        g.cornerRadius = 0.11 * s;
    } else {
        g.circleCentre = wxPoint2DDouble(0.5 * s, 0.5 * s);
        g.circleRadius = 0.44 * s;
    }

    const double a = 0.5 * s;
    std::optional<DotPlacement> dot;
    switch (kind) {
        case MessageKind::Information:
            g.glyphLines = {{{a, 0.45 * s}, {a, 0.755 * s}}};
            dot = DotPlacement{0.275, 0.058};
            break;
        case MessageKind::Warning:
            g.glyphLines = {{{a, 0.345 * s}, {a, 0.634 * s}}};
            dot = DotPlacement{0.811, 0.055};
            break;
        case MessageKind::Error:
            g.glyphLines = {{{0.31 * s, 0.31 * s}, {0.69 * s, 0.69 * s}},
                            {{0.69 * s, 0.31 * s}, {0.31 * s, 0.69 * s}}};
            break;
        case MessageKind::Question: {
            constexpr double pi = std::numbers::pi;
            QuestionHook hook;
            hook.centre = wxPoint2DDouble(a, 0.36 * s);
            hook.radius = 0.145 * s;
            // With y pointing down, 0.8 pi is the lower left and 2.2 pi the lower right, so the
            // arc sweeps 252 degrees over the top.
            hook.startAngle = 0.8 * pi;
            hook.endAngle = 2.2 * pi;
            const double y1 = 0.36 * s + hook.radius * std::sin(0.2 * pi);
            const double stemEnd = 0.59 * s;
            const double o = 0.55 * (stemEnd - y1);
            // The first control point lies along the arc's tangent at its end and the second
            // straight above the stem's end, so the curve leaves the arc without a kink and
            // arrives vertically.
            hook.control1 = wxPoint2DDouble(a + hook.radius * std::cos(0.2 * pi) - o * std::sin(0.2 * pi),
                                            y1 + o * std::cos(0.2 * pi));
            hook.control2 = wxPoint2DDouble(a, stemEnd - o);
            hook.end = wxPoint2DDouble(a, stemEnd);
            g.hook = hook;
            dot = DotPlacement{0.775, 0.058};
            break;
        }
    }
    if (dot) {
        g.dotCentre = wxPoint2DDouble(a, dot->y * s);
        g.dotDiameter = dot->diameter * s;
    }
    return g;
}

int messageIconSide(double scale) { return static_cast<int>(std::lround(48 * std::max(scale, 1.0))); }

std::vector<GlowStroke> glowStrokes(const appearance::Theme& theme, double baseWidth, double step) {
    std::vector<GlowStroke> strokes;
    for (int n = kGlowRings; n >= 1; --n) {
        const int alpha = theme.glowAlpha(n, kGlowRings);
        // A ring grows on both sides, hence twice n steps: width 3.26 and step 0.69 give about
        // 10.2 for ring 5 and 4.6 for ring 1.
        if (alpha > 0) strokes.push_back({alpha, baseWidth + 2 * n * step});
    }
    return strokes;
}

}  // namespace ui
