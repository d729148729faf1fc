/*
 * Turns a client height and a scale into the places of a toggle's parts, and a label's extent into
 * the smallest size that holds it; all of it is arithmetic without drawing.
 */
#include "ui/controls/toggle_look.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double kBox = 15;
constexpr double kGap = 7;

}  // namespace

ToggleGeometry toggleGeometry(double clientHeight, double scale) {
    ToggleGeometry g;
    g.box = kBox * scale;
    g.radius = 3 * scale;
    g.line = 1 * scale;
    g.pen = std::max(1.0, g.line);
    // At height 25 and scale 1 the 15 pixel box starts at y 5 and the label at x 22.
    g.top = (clientHeight - g.box) / 2;
    g.labelX = g.box + kGap * scale;
    const double b = g.box;
    g.checkMark = {wxPoint2DDouble(0.24 * b, g.top + 0.52 * b), wxPoint2DDouble(0.42 * b, g.top + 0.70 * b),
                   wxPoint2DDouble(0.76 * b, g.top + 0.30 * b)};
    g.checkStroke = std::max(1.0, 2 * scale);
    g.dotDiameter = 0.46 * b;
    g.dotOrigin = wxPoint2DDouble((b - g.dotDiameter) / 2, g.top + (b - g.dotDiameter) / 2);
    return g;
}

wxSize toggleMinimumSize(const wxSize& labelExtent, double scale) {
    const double width = (kBox + kGap) * scale + labelExtent.x;
    const double height = std::max(kBox * scale, static_cast<double>(labelExtent.y));
    // Rounding up keeps the label from being cut: at scale 1.25 a label 40 wide needs 67.5, so 68.
    return wxSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

double centredTextY(double clientHeight, double textHeight) { return (clientHeight - textHeight) / 2; }

}  // namespace ui
