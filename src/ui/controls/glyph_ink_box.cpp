/*
 * Finds the pixels a glyph really marks and works out where to draw it so that this ink, not the
 * font's line box, sits centred on a point.
 */
#include "ui/controls/glyph_ink_box.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace ui {

std::optional<InkBox> findInkBox(const unsigned char* rgb, int width, int height, int margin) {
    constexpr unsigned char kInked = 249;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgb + static_cast<std::ptrdiff_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = row + x * 3;
            if (pixel[0] > kInked && pixel[1] > kInked && pixel[2] > kInked) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    // Taking off the margin makes the box relative to the drawing point, so ink before that point
    // gives a negative left or top. Ink in columns 12 to 20 with margin 10 gives left 2 and width
    // 9.
    return InkBox{left - margin, top - margin, right - left + 1, bottom - top + 1};
}

std::string inkBoxCacheKey(const std::string& fontDescription, double contentScale) {
    char scale[64];
    std::snprintf(scale, sizeof scale, "@%.4f", contentScale);
    return fontDescription + scale;
}

std::pair<int, int> inkCentredOrigin(double centreX, double centreY, const InkBox& box) {
    // With centre 50, left 2 and width 9 the origin is 43.5, rounded to 44.
    return {static_cast<int>(std::lround(centreX - box.left - box.width / 2.0)),
            static_cast<int>(std::lround(centreY - box.top - box.height / 2.0))};
}

}  // namespace ui
