#pragma once

namespace ui {

// A rectangle in physical pixels, for geometry that is computed without a window.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    int bottom() const { return y + height; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace ui
