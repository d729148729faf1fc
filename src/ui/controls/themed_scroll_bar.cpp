/*
 * Scrolls by a position that is kept within range and thumb size, and rebuilds the geometry from
 * that state for each paint and mouse event. Thumb drags and presses on the track both end in
 * scrollTo, which repaints and calls the owner back only when the clamped position differs. A drag
 * holds the mouse capture from press to release, and dragging_ tells the motion, leave and paint
 * handlers that one is running.
 */
#include "ui/controls/themed_scroll_bar.h"

#include <wx/dcbuffer.h>

#include <algorithm>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kWidth = 10;
constexpr int kMinimumThumbHeight = 24;
constexpr int kThumbInset = 2;

}  // namespace

ThemedScrollBar::ThemedScrollBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, "panel") {
    // wxAutoBufferedPaintDC in onPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(static_cast<int>(appearance::dip(this, kWidth)), -1));
    Bind(wxEVT_PAINT, &ThemedScrollBar::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ThemedScrollBar::onLeftDown, this);
    // A quick second press arrives as a double click; it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &ThemedScrollBar::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ThemedScrollBar::onLeftUp, this);
    Bind(wxEVT_MOTION, &ThemedScrollBar::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &ThemedScrollBar::onLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ThemedScrollBar::onCaptureLost, this);
}

ThemedScrollBar::~ThemedScrollBar() {
    // wxWidgets does not allow a window to be destroyed while it holds the capture.
    if (HasCapture()) ReleaseMouse();
}

ScrollBarGeometry ThemedScrollBar::geometry() const {
    const wxSize size = GetClientSize();
    return ScrollBarGeometry{position_, thumbSize_, range_, size.x, size.y,
                             static_cast<int>(appearance::dip(this, kMinimumThumbHeight))};
}

void ThemedScrollBar::setScrollbar(int position, int thumbSize, int range, int pageSize) {
    thumbSize_ = std::max(0, thumbSize);
    range_ = std::max(0, range);
    pageSize_ = std::max(1, pageSize);
    // Clamped last, because the limits come from the thumb size and range just stored.
    position_ = clampScrollPosition(position, thumbSize_, range_);
    Refresh();
}

void ThemedScrollBar::scrollTo(int position) {
    // Clamping before the comparison means that paging on at either end calls nobody.
    const int clamped = clampScrollPosition(position, thumbSize_, range_);
    if (clamped == position_) return;
    position_ = clamped;
    Refresh();
    // The new position is already stored, so a callback that asks for position() gets the value it
    // was passed.
    if (onScroll_) onScroll_(position_);
}

void ThemedScrollBar::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    const wxColour field = theme.Field();
    auto gc = beginWidgetPaint(dc, field);
    const ScrollBarGeometry layout = geometry();
    const auto thumb = layout.thumb();
    if (!gc || layout.clientWidth <= 0 || layout.clientHeight <= 0 || !thumb) return;
    // A drag keeps the accent colour even when the pointer has strayed off the thumb.
    const wxColour colour = hovered_ || dragging_ ? appearance::EffectiveAccent()
                                                  : appearance::mixColour(field, theme.MutedText(), 0.55);
    const double g = static_cast<int>(appearance::dip(this, kThumbInset));
    const double w = thumb->width - 2 * g;
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(colour));
    // The inset is taken off each side: a thumb 10 wide with an inset of 2 is drawn 6 wide with
    // corner radius 3. The height never falls below that width, so a very short thumb becomes a
    // circle.
    gc->DrawRoundedRectangle(thumb->x + g, thumb->y + g, w, std::max(thumb->height - 2 * g, w), w / 2);
}

void ThemedScrollBar::onLeftDown(wxMouseEvent& event) {
    const auto thumb = geometry().thumb();
    if (!thumb) return;
    const int y = event.GetPosition().y;
    // Passing the thumb's own x leaves only the height to decide, so a press beside the thumb
    // still grabs it.
    if (thumb->contains(thumb->x, y)) {
        // The distance from the thumb's top to the pointer, which each drag step hands back to the
        // geometry: a press at 50 on a thumb starting at 40 stores 10.
        dragAnchor_ = y - thumb->y;
        dragging_ = true;
        if (!HasCapture()) CaptureMouse();
        Refresh();
    } else if (y < thumb->y) {
        // A press on the track moves one page towards the pointer and starts no drag.
        scrollTo(position_ - pageSize_);
    } else {
        scrollTo(position_ + pageSize_);
    }
}

void ThemedScrollBar::onLeftUp(wxMouseEvent& event) {
    if (dragging_) {
        dragging_ = false;
        if (HasCapture()) ReleaseMouse();
        Refresh();
    }
    event.Skip();
}

void ThemedScrollBar::onMotion(wxMouseEvent& event) {
    const ScrollBarGeometry layout = geometry();
    const wxPoint at = event.GetPosition();
    if (dragging_) {
        // Returning here leaves hovered_ as it was until the first motion after the drag.
        scrollTo(layout.positionForDrag(at.y, dragAnchor_));
        return;
    }
    const auto thumb = layout.thumb();
    const bool onThumb = thumb && thumb->contains(at.x, at.y);
    if (onThumb != hovered_) {
        hovered_ = onThumb;
        Refresh();
    }
    event.Skip();
}

void ThemedScrollBar::onLeave(wxMouseEvent& event) {
    if (!dragging_ && hovered_) {
        hovered_ = false;
        Refresh();
    }
    event.Skip();
}

void ThemedScrollBar::onCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone, so there is nothing to release; only the drag has to end.
    dragging_ = false;
    Refresh();
}

}  // namespace ui
