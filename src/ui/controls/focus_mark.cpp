#include "ui/controls/focus_mark.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

#include "appearance/palette.h"

namespace ui {

void strokeFocusMark(wxGraphicsContext& gc, double x, double y, double width, double height, double radius,
                     double scale) {
    // Whole pixels, and the path on the middle of the pen's pixels, so that the outline
    // stays sharp; a context made for a window moves odd pens by half a pixel itself.
    const double pen = std::max(std::floor(scale), 1.0);
    const bool shiftedByContext = gc.OffsetEnabled() && static_cast<int>(pen) % 2 == 1;
    const double inset = shiftedByContext ? 0 : pen / 2;
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(appearance::EffectiveAccent()).Width(pen)));
    const double w = std::max(width - pen, 0.0);
    const double h = std::max(height - pen, 0.0);
    if (radius > 0) gc.DrawRoundedRectangle(x + inset, y + inset, w, h, radius);
    else gc.DrawRectangle(x + inset, y + inset, w, h);
}

}  // namespace ui
