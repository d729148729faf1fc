#pragma once

#include <wx/colour.h>
#include <wx/graphics.h>

#include <memory>

#include "ui/controls/chevron_geometry.h"

class wxDC;

namespace ui {

// Fills the whole device context with the colour and returns an anti-aliased graphics
// context on it; null when none can be made (then only the fill is done).
std::unique_ptr<wxGraphicsContext> beginWidgetPaint(wxDC& dc, const wxColour& fill);

// A solid pen with round caps and joins.
wxGraphicsPen roundPen(wxGraphicsContext& gc, const wxColour& colour, double width);

// Strokes a chevron with the pen.
void strokeChevron(wxGraphicsContext& gc, const Chevron& chevron, const wxGraphicsPen& pen);

// The colour of a simple border, or of an idle control's outline, that stands out on
// the theme's surfaces, light or dark.
wxColour edgeColour();

// The colour with another alpha.
wxColour withAlpha(const wxColour& colour, int alpha);

}  // namespace ui
