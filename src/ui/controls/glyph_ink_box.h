#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ui {

// The box of the pixels a glyph actually inks, relative to where it was drawn.
struct InkBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const InkBox&) const = default;
};

// The bounding box of every pixel darker than near-white (a channel at 249 or less) in
// an RGB image (3 bytes a pixel, rows packed) on which the glyph was drawn in black at
// (margin, margin); none when nothing is inked.
std::optional<InkBox> findInkBox(const unsigned char* rgb, int width, int height, int margin);

// The key under which a measured ink box is kept: font description and content scale.
std::string inkBoxCacheKey(const std::string& fontDescription, double contentScale);

// Where to draw the glyph so that its ink is centred on (centreX, centreY).
std::pair<int, int> inkCentredOrigin(double centreX, double centreY, const InkBox& box);

}  // namespace ui
