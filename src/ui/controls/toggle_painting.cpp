/*
 * Paints check boxes and radio buttons from a TogglePicture, so the drawing depends on that
 * snapshot and the current theme rather than on the widget. prepareToggle belongs to the set-up,
 * before the first paint; paintToggle then gathers size, scale, font and focus from the panel and
 * hands them to the draw function it is given. Both draw functions take their layout from
 * toggleGeometry, fill the background, draw the mark and finish with the same label routine.
 */
#include "ui/controls/toggle_painting.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/panel.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/toggle_look.h"
#include "ui/controls/widget_paint.h"

namespace ui {
namespace {

void fillBackground(wxGraphicsContext& gc, const TogglePicture& picture, const wxColour& surface) {
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(surface));
    gc.DrawRectangle(0, 0, picture.size.x, picture.size.y);
}

void drawLabel(wxGraphicsContext& gc, const TogglePicture& picture, const ToggleGeometry& g,
               const wxColour& text) {
    gc.SetFont(picture.font, text);
    double width = 0, height = 0;
    gc.GetTextExtent(picture.label, &width, &height);
    const double y = centredTextY(picture.size.y, height);
    gc.DrawText(picture.label, g.labelX, y);
    if (!picture.focused) return;
    // The focus mark: a thin rounded outline around the label, as on themed buttons.
    const appearance::Theme& theme = appearance::themeForPainting();
    const double s = picture.scale;
    // Whole pixels, at least one: scale 1.5 gives a pen of 1, scale 2 a pen of 2.
    const double pen = std::max(std::floor(s), 1.0);
    const double left = g.labelX - 3 * s;
    // Top, right and bottom are held half a pen inside the client area, because a stroke is
    // centred on its path and its outer half would be clipped at the edge. The left side needs no
    // limit: it lies at 22 - 3 = 19 scaled units, 4 past the box.
    const double top = std::max(y - s, pen / 2);
    const double right = std::min(g.labelX + width + 3 * s, picture.size.x - pen / 2);
    const double bottom = std::min(y + height + s, picture.size.y - pen / 2);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(appearance::mixColour(theme.Surface(), theme.Text(), 0.6)).Width(pen)));
    gc.DrawRoundedRectangle(left, top, right - left, bottom - top, 2 * s);
}



}  // namespace

void drawThemedCheckBox(wxGraphicsContext& gc, const TogglePicture& picture) {
    const appearance::Theme& theme = appearance::themeForPainting();
    const wxColour accent = appearance::EffectiveAccent(0);
    const ToggleGeometry g = toggleGeometry(picture.size.y, picture.scale);
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    fillBackground(gc, picture, theme.Surface());
    if (picture.on) {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(accent));
        gc.DrawRoundedRectangle(0, g.top, g.box, g.box, g.radius);
        wxGraphicsPath tick = gc.CreatePath();
        tick.MoveToPoint(g.checkMark[0]);
        tick.AddLineToPoint(g.checkMark[1]);
        tick.AddLineToPoint(g.checkMark[2]);
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(theme.Surface())
                                   .Width(g.checkStroke)
                                   .Cap(wxCAP_ROUND)
                                   .Join(wxJOIN_ROUND)));
        gc.StrokePath(tick);
    } else {
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(picture.hovered ? accent : edgeColour()).Width(g.pen)));
        gc.SetBrush(wxBrush(theme.Surface()));
        // The path is inset by half a line so that the outline stays within the box: at scale 1 it
        // runs from 0.5 to 14.5 and the ink from 0 to 15.
        gc.DrawRoundedRectangle(g.line / 2, g.top + g.line / 2, g.box - g.line, g.box - g.line, g.radius);
    }
    drawLabel(gc, picture, g, theme.Text());
}

void drawThemedRadioButton(wxGraphicsContext& gc, const TogglePicture& picture) {
    const appearance::Theme& theme = appearance::themeForPainting();
    const wxColour accent = appearance::EffectiveAccent(0);
    const ToggleGeometry g = toggleGeometry(picture.size.y, picture.scale);
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    fillBackground(gc, picture, theme.Surface());
    gc.SetPen(gc.CreatePen(
        wxGraphicsPenInfo(picture.on || picture.hovered ? accent : edgeColour()).Width(g.pen)));
    gc.SetBrush(wxBrush(theme.Surface()));
    gc.DrawEllipse(g.line / 2, g.top + g.line / 2, g.box - g.line, g.box - g.line);
    if (picture.on) {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(accent));
        // At scale 1 the dot is 0.46 * 15 = 6.9 wide and starts 4.05 from the ring's left side,
        // which centres it.
        gc.DrawEllipse(g.dotOrigin.m_x, g.dotOrigin.m_y, g.dotDiameter, g.dotDiameter);
    }
    drawLabel(gc, picture, g, theme.Text());
}

void prepareToggle(wxPanel& toggle, const wxString& label) {
    // The wxAutoBufferedPaintDC in paintToggle expects this style, which also stops a separate
    // background erase before each paint.
    toggle.SetBackgroundStyle(wxBG_STYLE_PAINT);
    toggle.SetBackgroundColour(appearance::themeForPainting().Surface());
    int width = 0, height = 0;
    // Measured with the panel's current font, so a later change of font or label needs this run
    // again for the minimum to fit.
    toggle.GetTextExtent(label, &width, &height);
    toggle.SetMinSize(toggleMinimumSize(wxSize(width, height), appearance::dipScale(&toggle)));
}

void paintToggle(wxPanel& toggle, const wxString& label, bool on, bool hovered,
                 void (*draw)(wxGraphicsContext&, const TogglePicture&)) {
    wxAutoBufferedPaintDC dc(&toggle);
    dc.SetBackground(wxBrush(appearance::themeForPainting().Surface()));
    dc.Clear();
    // Declared after dc and so destroyed before it, while the DC it draws on still exists.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    // The fill above went through the DC, so without a graphics context the panel is left plain.
    if (!gc) return;
    draw(*gc, TogglePicture{toggle.GetClientSize(), appearance::dipScale(&toggle), label, toggle.GetFont(),
                            on, hovered, toggle.HasFocus()});
}

}  // namespace ui
