#pragma once

#include <optional>

#include "ui/controls/pixel_rect.h"

namespace ui {

// The position of a ThemedScrollBar is kept within 0..(range - thumb size, at least 0).
int clampScrollPosition(int position, int thumbSize, int range);

// Where the thumb of a ThemedScrollBar lies for one state; physical pixels.
struct ScrollBarGeometry {
    int position = 0;
    int thumbSize = 0;   // the visible amount, in the units of the range
    int range = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int minimumThumbHeight = 24;

    // None when the whole range is visible or nothing is.
    std::optional<PixelRect> thumb() const;
    // The position while the thumb is dragged with the pointer at y, grabbed anchor
    // pixels below its top; the current position when the thumb cannot travel.
    int positionForDrag(int y, int anchor) const;
};

}  // namespace ui
