/*
 * Turns mouse and keyboard input into three flags (primary, hovered, pressed) and paints the
 * button from them. A press sets the pressed flag, and the matching release clears it and calls
 * click(), which sends the button event. Painting gathers the flags, font, label and colours into
 * a ButtonPicture and passes it to drawThemedButton, which knows nothing of the control. Each
 * handler that changes a flag asks for a repaint rather than drawing.
 */
#include "ui/controls/themed_button.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/hover_tracking.h"

namespace ui {
namespace {

void addRoundedBox(wxGraphicsContext& gc, const RoundedBox& box) {
    gc.DrawRoundedRectangle(box.x, box.y, box.width, box.height, box.radius);
}

}  // namespace

ThemedButton::ThemedButton(wxWindow* parent, wxWindowID id, const wxString& label, bool primary)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, "control"),
      primary_(primary) {
    // wxAutoBufferedPaintDC in onPaint needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(label);
    // Comes after SetLabel because the best size is measured from the label.
    SetInitialSize();
    Bind(wxEVT_PAINT, &ThemedButton::onPaint, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { setHovered(true); });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { setHovered(false); });
    // The enter after a dialog closed over the button may not be reported; a move is.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (!hovered_) setHovered(true);
        event.Skip();
    });
    clearWhenWindowDeactivates(*this, [this] {
        if (hovered_) setHovered(false);
    });
    Bind(wxEVT_LEFT_DOWN, &ThemedButton::onLeftDown, this);
    // A quick second press arrives as a double click; it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &ThemedButton::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ThemedButton::onLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ThemedButton::onCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &ThemedButton::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &ThemedButton::onKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &ThemedButton::onFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &ThemedButton::onFocusChange, this);
}

ThemedButton::~ThemedButton() {
    // wxWidgets must not be left with a destroyed window holding the mouse capture.
    if (HasCapture()) ReleaseMouse();
}

void ThemedButton::setPrimary(bool primary) {
    if (primary == primary_) return;
    primary_ = primary;
    Refresh();
}

void ThemedButton::click() {
    // IsEnabled also looks at the parents, so a button in a disabled panel sends nothing.
    if (!IsEnabled()) return;
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

bool ThemedButton::Enable(bool enable) {
    // The base class returns false when the state does not change, and then there is nothing to
    // repaint.
    if (!wxControl::Enable(enable)) return false;
    if (!enable) {
        // A disabled button neither looks hovered nor finishes a press begun before it was
        // disabled.
        hovered_ = false;
        pressed_ = false;
    }
    Refresh();
    return true;
}

wxSize ThemedButton::DoGetBestSize() const {
    int width = 0, height = 0;
    GetTextExtent(GetLabel(), &width, &height);
    return buttonBestSize(wxSize(width, height), appearance::dipScale(this));
}

void ThemedButton::setHovered(bool hovered) {
    // Only turning the hover on is refused while disabled; turning it off goes through.
    if (hovered && !IsEnabled()) return;
    hovered_ = hovered;
    Refresh();
}

void ThemedButton::onLeftDown(wxMouseEvent&) {
    if (!IsEnabled()) return;
    SetFocus();
    // With the capture the release is reported here even when the pointer has left the button.
    if (!HasCapture()) CaptureMouse();
    pressed_ = true;
    Refresh();
}

void ThemedButton::onLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    const bool wasPressed = pressed_;
    // The press is cleared before click(), since the handler may open a dialog or destroy the
    // button. For the same reason click() stays the last step.
    pressed_ = false;
    Refresh();
    // Dragging off the button and releasing there cancels the press.
    if (wasPressed && wxRect(GetClientSize()).Contains(event.GetPosition())) click();
}

void ThemedButton::onCaptureLost(wxMouseCaptureLostEvent&) {
    // The release may now go elsewhere, so the press ends without a click.
    pressed_ = false;
    Refresh();
}

void ThemedButton::onKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_SPACE) {
        event.Skip();
        return;
    }
    // A held key repeats its key-down event; only the first one changes anything.
    if (!pressed_) {
        pressed_ = true;
        Refresh();
    }
}

void ThemedButton::onKeyUp(wxKeyEvent& event) {
    // A release counts only after a press seen here, so a Space pressed in another control before
    // the focus moved does not click.
    if (event.GetKeyCode() != WXK_SPACE || !pressed_) {
        event.Skip();
        return;
    }
    pressed_ = false;
    Refresh();
    click();
}

void ThemedButton::onFocusChange(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}

void ThemedButton::onPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    ButtonPicture picture;
    picture.size = GetClientSize();
    picture.scale = appearance::dipScale(this);
    picture.label = GetLabel();
    picture.font = GetFont();
    picture.base = baseColourFor(*this);
    picture.state = {primary_, hovered_, pressed_, IsEnabled()};
    picture.focused = HasFocus();

    // The ground is filled before the graphics context is created, so a failure there still leaves
    // the area painted in the base colour.
    dc.SetBackground(wxBrush(picture.base));
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return;
    drawThemedButton(*gc, picture);
}

void drawThemedButton(wxGraphicsContext& gc, const ButtonPicture& picture) {
    const appearance::Theme& theme = appearance::themeForPainting();
    const ButtonColours colours =
        buttonColours(theme, appearance::EffectiveAccent(0), picture.base, picture.state);
    const ButtonFrame frame = buttonFrame(picture.size.x, picture.size.y, picture.scale);

    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // Filled here too, since the function cannot rely on its caller having done it; the base
    // colour shows outside the rounded corners.
    gc.SetBrush(wxBrush(picture.base));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(0, 0, picture.size.x, picture.size.y);

    gc.SetBrush(wxBrush(colours.fill));
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colours.border).Width(frame.penWidth)));
    addRoundedBox(gc, frame.outline);

    if (picture.focused) {
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(appearance::mixColour(colours.fill, colours.text, 0.6))
                                   .Width(frame.focusPenWidth)));
        addRoundedBox(gc, frame.focusRing);
    }

    gc.SetFont(picture.font, colours.text);
    double textWidth = 0, textHeight = 0;
    gc.GetTextExtent(picture.label, &textWidth, &textHeight);
    // Centred both ways: a 40 wide label in a 100 wide button starts at 30. A label wider than the
    // button starts at a negative x and is cut at both ends.
    gc.DrawText(picture.label, (picture.size.x - textWidth) / 2, (picture.size.y - textHeight) / 2);
}

wxColour baseColourFor(const wxWindow& window) {
    const wxWindow* parent = window.GetParent();
    if (parent && parent->UseBgCol() && parent->GetBackgroundColour().IsOk()) return parent->GetBackgroundColour();
    return appearance::themeForPainting().DialogBackground();
}

}  // namespace ui
