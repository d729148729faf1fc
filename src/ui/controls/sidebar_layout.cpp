#include "ui/controls/sidebar_layout.h"

#include <algorithm>

namespace ui {

namespace {

double chevronRoom(bool hasChevron, double scale) { return hasChevron ? (2 * 8.5 + 10 + 6) * scale : 0; }

}  // namespace

double sidebarContentLeft(int clientWidth, int glyphWidth, int labelWidth, bool hasChevron, double scale) {
    const double d = 10 * scale;
    const double e = 6 * scale;
    return std::max(d, (clientWidth - chevronRoom(hasChevron, scale) - (glyphWidth + e + labelWidth)) / 2);
}

double sidebarLabelRoom(int clientWidth, int glyphWidth, bool hasChevron, double scale) {
    const double d = 10 * scale;
    const double e = 6 * scale;
    // The chevron's room carries its own spacing; without one the right margin is d.
    const double right = hasChevron ? chevronRoom(true, scale) : d;
    return std::max(0.0, clientWidth - d - glyphWidth - e - right);
}

}  // namespace ui
