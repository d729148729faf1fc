/*
 * Computes the three points of each small arrow from a scale and a centre or a size. Since y grows
 * downwards, a tip with a smaller y than the ends points up.
 */
#include "ui/controls/chevron_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

int truncatedPenWidth(double width) { return std::max(1, static_cast<int>(width)); }

int roundedPenWidth(double width) { return std::max(1, static_cast<int>(std::lround(width))); }

Chevron choiceArrow(double scale, int bitmapHeight) {
    // At scale 1 and height 20, e is 8.4: the ends lie at (1.6, 5.8) and (18.4, 5.8), the tip at
    // (10, 14.2).
    const double e = 20 * scale * 0.42;
    const double cx = 10 * scale;
    const double cy = bitmapHeight / 2.0;
    return {cx - e, cy - e / 2, cx, cy + e / 2, cx + e, cy - e / 2};
}

Chevron spinArrow(double centreX, double centreY, bool up, double scale) {
    const double half = 2.4 * scale / 2;
    const double side = up ? half : -half;
    return {centreX - 4 * scale, centreY + side, centreX, centreY - side, centreX + 4 * scale, centreY + side};
}

Chevron sidebarChevron(int clientWidth, int clientHeight, bool active, double scale) {
    const double c = 8.5 * scale;
    const double d = 10 * scale;
    // Keeps the right end d from the edge: at width 200 and scale 1 the centre is 181.5 and the
    // stroke ends at 190.
    const double centreX = clientWidth - d - c;
    const double cy = clientHeight / 2.0;
    const double low = cy + c / 2;
    const double high = cy - c / 2;
    const double ends = active ? high : low;
    const double tip = active ? low : high;
    return {centreX - c, ends, centreX, tip, centreX + c, ends};
}

Chevron pagerChevron(double centreX, double centreY, bool pointsLeft, double scale) {
    const double f = 5 * scale;
    const double h = 7.5 * scale;
    // The sign flips the arrow: at scale 1, pointing left puts the tip 2.5 left of the centre and
    // the ends 2.5 right.
    const double side = pointsLeft ? f / 2 : -f / 2;
    return {centreX + side, centreY - h, centreX - side, centreY, centreX + side, centreY + h};
}

}  // namespace ui
