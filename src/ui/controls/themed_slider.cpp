/*
 * Turns pointer positions and keys into an integer value and draws the track and thumb from it.
 * Both kinds of input end in moveTo, which stores the value, repaints and sends wxEVT_SLIDER, but
 * only when the value is new. A press takes the mouse capture, and that capture is the sole mark
 * of a running drag. The pointer mapping and the painting share one margin, so the thumb is drawn
 * where the pointer put it.
 */
#include "ui/controls/themed_slider.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <optional>

#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/control_keys.h"
#include "ui/controls/focus_mark.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/slider_mapping.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kThumbRadius = 7;  // also the free margin at both ends
constexpr int kTrackThickness = 4;
constexpr int kMinimumHeight = 20;

}  // namespace

ThemedSlider::ThemedSlider(wxWindow* parent, int value, int maximum)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      value_(value),
      maximum_(std::max(1, maximum)) {
    // wxAutoBufferedPaintDC in onPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, static_cast<int>(appearance::dip(this, kMinimumHeight))));
    SetBackgroundColour(appearance::themeForPainting().Surface());
    Bind(wxEVT_PAINT, &ThemedSlider::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ThemedSlider::onLeftDown, this);
    // A quick second press arrives as a double click; it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &ThemedSlider::onLeftDown, this);
    Bind(wxEVT_MOTION, &ThemedSlider::onMotion, this);
    Bind(wxEVT_LEFT_UP, &ThemedSlider::onLeftUp, this);
    // Losing the capture needs no tidying; the handler keeps wx from complaining.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_KEY_DOWN, &ThemedSlider::onKeyDown, this);
    redrawOnFocusChange(*this, *this);
}

ThemedSlider::~ThemedSlider() {
    // wxWidgets does not allow a window to be destroyed while it holds the capture.
    if (HasCapture()) ReleaseMouse();
}

// The thumb radius in whole pixels, kept free at both ends so that the thumb fits inside the
// window at 0 and at the maximum.
int ThemedSlider::margin() const { return static_cast<int>(appearance::dip(this, kThumbRadius)); }

void ThemedSlider::setValueFromPointer(int x) { moveTo(sliderValueAt(x, GetClientSize().x, maximum_, margin())); }

void ThemedSlider::moveTo(int value) {
    // Several pixels can map to one value, so a drag reports a step once and not at each motion
    // event.
    if (value == value_) return;
    // Stored before the event is sent, so a handler that calls value() sees the new one.
    value_ = value;
    Refresh();
    wxCommandEvent changed(wxEVT_SLIDER, GetId());
    changed.SetEventObject(this);
    changed.SetInt(value_);
    GetEventHandler()->ProcessEvent(changed);
}

void ThemedSlider::onKeyDown(wxKeyEvent& event) {
    // An empty result means the key is not for the slider, and it is passed on, as is any key with
    // a modifier. A key that yields the present value is still consumed, without an event.
    const std::optional<int> value =
        event.GetModifiers() == wxMOD_NONE ? sliderValueForKey(event.GetKeyCode(), value_, maximum_) : std::nullopt;
    if (value) moveTo(*value);
    else event.Skip();
}

void ThemedSlider::onLeftDown(wxMouseEvent& event) {
    // The keys work on the slider that was clicked.
    SetFocus();
    // With the capture the drag goes on when the pointer leaves the narrow control.
    if (!HasCapture()) CaptureMouse();
    // The press itself already moves the thumb to the pointer.
    setValueFromPointer(event.GetPosition().x);
}

void ThemedSlider::onMotion(wxMouseEvent& event) {
    // Needing the capture keeps a button pressed elsewhere and dragged across the slider from
    // changing it.
    if (HasCapture() && event.ButtonIsDown(wxMOUSE_BTN_ANY)) setValueFromPointer(event.GetPosition().x);
}

void ThemedSlider::onLeftUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
}

void ThemedSlider::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    auto gc = beginWidgetPaint(dc, theme.Surface());
    if (!gc) return;
    const wxSize size = GetClientSize();
    const double m = margin();
    const double t = appearance::dip(this, kTrackThickness);
    // A window 200 wide with a margin of 7 gets a track of 186, from 7 to 193. The lower bound
    // keeps the length positive in a window narrower than its margins.
    const double length = std::max(size.x - 2 * m, 1.0);
    const double cx = sliderThumbCentre(value_, maximum_, size.x, static_cast<int>(m));
    const double cy = size.y / 2.0;
    const wxColour accent = appearance::EffectiveAccent();

    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(theme.Field()));
    gc->DrawRoundedRectangle(m, cy - t / 2, length, t, t / 2);
    gc->SetBrush(wxBrush(accent));
    // At value 0 the thumb centre sits on the margin and there is no filled part to draw.
    if (cx > m) gc->DrawRoundedRectangle(m, cy - t / 2, cx - m, t, t / 2);

    const double pen = std::max(1, static_cast<int>(appearance::dip(this, 1)));
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(theme.Field(), pen)));
    // The outline is centred on the edge, half of it outside, so the pen width comes off the
    // diameter: margin 7 and pen 1 give 13, which is 14 across with the outline. The accent brush
    // set for the filled track also fills the thumb.
    const double diameter = 2 * m - pen;
    gc->DrawEllipse(cx - diameter / 2, cy - diameter / 2, diameter, diameter);

    if (HasFocus()) strokeFocusMark(*gc, 0, 0, size.x, size.y, size.y / 2.0, appearance::dipScale(this));
}

}  // namespace ui
