/*
 * Plain integer arithmetic that keeps a window inside an area and a sidebar within its limits.
 */
#include "ui/window_fit.h"

#include <algorithm>

namespace ui {

PixelRect fittedToWorkArea(const PixelRect& window, const PixelRect& area) {
    if (area.width <= 0 || area.height <= 0) return window;
    PixelRect fitted = window;
    fitted.width = std::min(window.width, area.width);
    fitted.height = std::min(window.height, area.height);
    // The size is cut first, so the upper bound never falls below the lower one, as `std::clamp`
    // requires.
    fitted.x = std::clamp(window.x, area.x, area.x + area.width - fitted.width);
    fitted.y = std::clamp(window.y, area.y, area.y + area.height - fitted.height);
    return fitted;
}

int draggedSidebarWidth(int wanted, int least, int most, int room) {
    return std::max(least, std::min({wanted, most, room}));
}

}  // namespace ui
