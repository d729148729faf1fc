/*
 * Draws a round arrow button and runs one click callback from mouse and keyboard alike. Hover
 * comes from trackHover(), which writes hovered_ and repaints; focus redraws and key presses come
 * from bindKeyboardPress(). Painting reads the enabled, hover and focus states afresh each time,
 * so whatever changes one of them has to cause a repaint.
 */
#include "ui/controls/pager_arrow_button.h"

#include <wx/dcbuffer.h>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/chevron_geometry.h"
#include "ui/controls/hover_tracking.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 34;
constexpr int kDiameter = 34;

}  // namespace

PagerArrowButton::PagerArrowButton(wxWindow* parent, wxDirection direction)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      direction_(direction) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize size(static_cast<int>(appearance::dip(this, kWidth)), static_cast<int>(appearance::dip(this, kHeight)));
    SetInitialSize(size);
    SetMinSize(size);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &PagerArrowButton::onPaint, this);
    trackHover(*this, hovered_);
    const auto press = [this](wxMouseEvent& event) {
        // The callback is looked up at each press, so it may be unset or replaced after
        // construction.
        if (IsEnabled() && onClick_) onClick_();
        event.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, press);
    // Paging quickly: the second press arrives as a double click.
    Bind(wxEVT_LEFT_DCLICK, press);
    // The true at the end lets Enter press as well as Space.
    bindKeyboardPress(*this, [this] {
        if (IsEnabled() && onClick_) onClick_();
    }, true);
}

PagerArrowButton::~PagerArrowButton() = default;

bool PagerArrowButton::Enable(bool enable) {
    // Cleared before the repaint, so a button enabled again does not show an old hover until the
    // pointer next moves over it.
    if (!enable) hovered_ = false;
    const bool changed = wxPanel::Enable(enable);
    if (changed) Refresh();
    return changed;
}

void PagerArrowButton::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    auto gc = beginWidgetPaint(dc, theme.Background());
    if (!gc) return;
    const double s = appearance::dipScale(this);
    const wxSize size = GetClientSize();
    const wxColour accent = appearance::EffectiveAccent();
    wxColour fill = theme.Surface();
    wxColour ring = theme.Field();
    wxColour chevron = theme.Text();
    // Disabled wins over hover, so a button that cannot be pressed does not light up under the
    // pointer.
    if (!IsEnabled()) {
        fill = appearance::mixColour(theme.Background(), theme.Surface(), 0.4);
        chevron = appearance::mixColour(theme.Field(), theme.MutedText(), 0.35);
    } else if (hovered_) {
        fill = appearance::mixColour(theme.Surface(), accent, 0.22);
        ring = accent;
    }
    // Focused, the ring takes the accent and twice its width: the focus mark.
    const bool focused = IsEnabled() && HasFocus();
    if (focused) ring = accent;

    const int ringWidth = roundedPenWidth((focused ? 3 : 1.5) * s);
    // The pen is centred on the ellipse's edge, so taking off one ring width keeps the outer
    // diameter at 34 whatever the ring: a width of 3 at scale 1 leaves 31.
    const double diameter = kDiameter * s - ringWidth;
    const double cx = size.x / 2.0;
    const double cy = size.y / 2.0;
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(ring, ringWidth)));
    gc->SetBrush(wxBrush(fill));
    gc->DrawEllipse(cx - diameter / 2, cy - diameter / 2, diameter, diameter);
    strokeChevron(*gc, pagerChevron(cx, cy, direction_ == wxLEFT, s), roundPen(*gc, chevron, roundedPenWidth(2 * s)));
}

}  // namespace ui
