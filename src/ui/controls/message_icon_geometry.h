#pragma once

#include <wx/geometry.h>

#include <array>
#include <optional>
#include <vector>

#include "ui/controls/glow_stroke.h"

namespace appearance {
class Theme;
}

namespace ui {

enum class MessageKind { Information = 0, Warning = 1, Error = 2, Question = 3 };

struct LineSegment {
    wxPoint2DDouble from;
    wxPoint2DDouble to;
};

// The question mark's hook: an arc clockwise from startAngle to endAngle (radians,
// y pointing down), then a cubic curve down to the stem's end.
struct QuestionHook {
    wxPoint2DDouble centre;
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;
    wxPoint2DDouble control1;
    wxPoint2DDouble control2;
    wxPoint2DDouble end;
};

// All positions are in the icon's square of side `side`, whose origin sits at
// (margin, margin) of the bitmap.
struct MessageIconGeometry {
    double margin = 0;
    double side = 0;
    double outlineWidth = 0;
    double glyphWidth = 0;
    double glowStep = 0;
    bool triangle = false;
    // Circle outline.
    wxPoint2DDouble circleCentre;
    double circleRadius = 0;
    // Triangle outline: start on the middle of the right edge, then round each corner
    // in turn (bottom right, bottom left, top).
    wxPoint2DDouble triangleStart;
    std::array<wxPoint2DDouble, 3> triangleCorners;
    double cornerRadius = 0;
    std::vector<LineSegment> glyphLines;
    std::optional<QuestionHook> hook;
    std::optional<wxPoint2DDouble> dotCentre;
    double dotDiameter = 0;
};

MessageIconGeometry messageIconGeometry(MessageKind kind, double bitmapSide);

// Side of the icon bitmap in physical pixels: 48 at the scale, never below scale 1.
int messageIconSide(double scale);

// The glow along a path stroked with baseWidth: five rings stepping out by `step` on
// each side, each ring only when the theme gives it an alpha above 0.
std::vector<GlowStroke> glowStrokes(const appearance::Theme& theme, double baseWidth, double step);

}  // namespace ui
