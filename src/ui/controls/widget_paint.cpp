/*
 * Shared painting helpers: one clears a device context and opens a graphics context on it, the
 * others supply the pens, chevron strokes and colours to draw with there.
 */
#include "ui/controls/widget_paint.h"

#include <wx/dc.h>

#include "appearance/colour_math.h"
#include "appearance/theme_registry.h"

namespace ui {

std::unique_ptr<wxGraphicsContext> beginWidgetPaint(wxDC& dc, const wxColour& fill) {
    dc.SetBackground(wxBrush(fill));
    dc.Clear();
    // Finds out the DC's kind at run time, which lets callers pass a plain wxDC reference.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (gc) gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    return gc;
}

wxGraphicsPen roundPen(wxGraphicsContext& gc, const wxColour& colour, double width) {
    wxGraphicsPenInfo info(colour, width);
    info.Cap(wxCAP_ROUND).Join(wxJOIN_ROUND);
    return gc.CreatePen(info);
}

void strokeChevron(wxGraphicsContext& gc, const Chevron& chevron, const wxGraphicsPen& pen) {
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(chevron.fromX, chevron.fromY);
    path.AddLineToPoint(chevron.tipX, chevron.tipY);
    path.AddLineToPoint(chevron.toX, chevron.toY);
    gc.SetPen(pen);
    gc.StrokePath(path);
}

wxColour withAlpha(const wxColour& colour, int alpha) {
    // The cast keeps only the low eight bits, so alpha must lie within 0 to 255; 256 would become
    // 0, fully transparent.
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), static_cast<unsigned char>(alpha));
}

wxColour edgeColour() {
    const appearance::Theme& theme = appearance::themeForPainting();
    return appearance::mixColour(theme.Field(), theme.Text(), 0.35);
}

}  // namespace ui
