/*
 * Converts a scroll position into the thumb's rectangle and a drag back into a position, in
 * integer arithmetic with 64-bit products so that large ranges do not overflow.
 */
#include "ui/controls/scroll_bar_geometry.h"

#include <algorithm>
#include <cstdint>

namespace ui {

int clampScrollPosition(int position, int thumbSize, int range) {
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    return std::clamp(position, 0, std::max(0, range - thumbSize));
}

std::optional<PixelRect> ScrollBarGeometry::thumb() const {
    if (thumbSize <= 0 || thumbSize >= range) return std::nullopt;
    const int scaled = static_cast<int>(std::int64_t{thumbSize} * clientHeight / range);
    const int height = std::max(minimumThumbHeight, scaled);
    // Uses the travel left after the minimum height, so the last position ends at the bottom. With
    // height 200, range 1000, thumb size 100 and position 450, the thumb grows from 20 to 24 and
    // its top is 176 * 450 / 900 = 88.
    const int top = static_cast<int>(std::int64_t{clientHeight - height} *
                                     clampScrollPosition(position, thumbSize, range) / (range - thumbSize));
    return PixelRect{0, top, clientWidth, height};
}

int ScrollBarGeometry::positionForDrag(int y, int anchor) const {
    const auto box = thumb();
    if (!box) return position;
    const int travel = clientHeight - box->height;
    if (travel <= 0) return position;
    // The reverse of thumb(): a top of 88 with a travel of 176 and a span of 900 gives 450 again.
    const std::int64_t span = std::max(0, range - thumbSize);
    // Clamped before narrowing: the captured pointer may lie far outside a short bar.
    return static_cast<int>(std::clamp<std::int64_t>((y - anchor) * span / travel, 0, span));
}

}  // namespace ui
