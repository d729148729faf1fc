#include "ui/controls/sidebar_layout.h"

#include <algorithm>

namespace ui {

double sidebarContentLeft(int clientWidth, int glyphWidth, int labelWidth, bool hasChevron, double scale) {
    const double c = 8.5 * scale;
    const double d = 10 * scale;
    const double e = 6 * scale;
    const double chevronRoom = hasChevron ? 2 * c + d + e : 0;
    return std::max(d, (clientWidth - chevronRoom - (glyphWidth + e + labelWidth)) / 2);
}

}  // namespace ui
