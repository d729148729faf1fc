#pragma once

#include "ui/controls/pixel_rect.h"

namespace ui {

// The window rectangle fitted into the work area: its size where that fits, shrunk to
// the area where it does not, then moved inside it. An empty area changes nothing.
PixelRect fittedToWorkArea(const PixelRect& window, const PixelRect& area);

// The sidebar's width for a drag that asks for `wanted`: within [least, most], and no
// wider than `room` leaves (the window's width less what the content needs), but
// never below `least`.
int draggedSidebarWidth(int wanted, int least, int most, int room);

}  // namespace ui
