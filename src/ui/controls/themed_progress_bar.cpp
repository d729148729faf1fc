/*
 * Paints work done as a share of the client width. setProgress reduces two counts to one stored
 * fraction and asks for a repaint; the paint handler turns that fraction into pixels, so a resize
 * needs no new call.
 */
#include "ui/controls/themed_progress_bar.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <cmath>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"

namespace ui {

ThemedProgressBar::ThemedProgressBar(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, "progressBar") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, static_cast<int>(std::lround(appearance::dip(this, 6)))));
    Bind(wxEVT_PAINT, &ThemedProgressBar::onPaint, this);
}

void ThemedProgressBar::setProgress(std::size_t done, std::size_t total) {
    // The cap holds the bar at full when the count overshoots: 3 of 4 gives 0.75, 5 of 4 gives
    // 1.0.
    const double fraction = total == 0 ? 0.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    if (fraction == fraction_) return;
    fraction_ = fraction;
    Refresh();
}

void ThemedProgressBar::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const appearance::Theme& theme = appearance::themeForPainting();
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(theme.Field()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // Rounded to the nearest pixel: 0.75 of 201 pixels is 150.75, so 151 are filled.
    const int filled = static_cast<int>(std::lround(fraction_ * size.x));
    if (filled <= 0) return;
    dc.SetBrush(wxBrush(theme.Accent(0)));
    dc.DrawRectangle(0, 0, filled, size.y);
}

}  // namespace ui
