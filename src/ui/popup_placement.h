#pragma once

#include "ui/controls/pixel_rect.h"

namespace ui {

enum class PopupSide { Right, Left, Below, Above };

struct PopupPlacement {
    PopupSide side = PopupSide::Right;
    int x = 0;
    int y = 0;
};

// Where a popup of width × height goes next to the anchor (screen pixels): beside an
// anchor in the left or right third of the reference rectangle, above or below one in
// the middle, the side with the most room when none has enough, then pushed into the
// display area.
PopupPlacement placePopup(const PixelRect& anchor, const PixelRect& reference, int width, int height,
                          const PixelRect& display, int gap);

}  // namespace ui
