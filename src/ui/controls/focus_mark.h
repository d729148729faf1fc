#pragma once

class wxGraphicsContext;

namespace ui {

// The keyboard's focus mark on self-drawn controls: a thin outline in the accent colour
// lying just inside the box (physical pixels), its corners rounded by `radius`. Leaves
// the context's pen and brush changed.
void strokeFocusMark(wxGraphicsContext& gc, double x, double y, double width, double height, double radius,
                     double scale);

}  // namespace ui
