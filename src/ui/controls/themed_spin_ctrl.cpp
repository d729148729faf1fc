/*
 * Joins a borderless text field and two self-painted arrows into an integer input kept within
 * limits. Arrow presses, the wheel and the field's keys all end in step, which starts from the
 * text as it stands, clamps the result and sends wxEVT_SPINCTRL when it changed. A held arrow is
 * repeated by a timer, with pressedPart_ as the state shared by the mouse handlers, the timer and
 * the painting. While the control is disabled the field is hidden and the number is painted in its
 * place.
 */
#include "ui/controls/themed_spin_ctrl.h"

#include <wx/dcbuffer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/chevron_geometry.h"
#include "ui/controls/control_keys.h"
#include "ui/controls/focus_mark.h"
#include "ui/controls/keyboard_press.h"
#include "ui/controls/text_field_style.h"
#include "ui/controls/widget_paint.h"

namespace ui {

namespace {

constexpr int kArrowColumn = 20;
constexpr int kInset = 6;
constexpr int kMinimumHeight = 26;
constexpr int kWidthWithoutField = 78;
// A held arrow steps at once, again after this first delay, and then at the shorter interval
// below.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 70;

}  // namespace

ThemedSpinCtrl::ThemedSpinCtrl(wxWindow* parent, int firstLimit, int secondLimit, int value)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, "control"),
      limits_(SpinLimits::between(firstLimit, secondLimit)),
      value_(limits_.clamp(value)),
      repeat_(this) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The field has to exist before the calls that follow, since restyling, layout and the best
    // size all work on it.
    text_ = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", value_), wxDefaultPosition, wxDefaultSize,
                           wxBORDER_NONE, wxDefaultValidator, "text");
    restyle();
    layOut();
    SetInitialSize();

    Bind(wxEVT_PAINT, &ThemedSpinCtrl::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ThemedSpinCtrl::onLeftDown, this);
    // A quick second press arrives as a double click; it is a press all the same.
    Bind(wxEVT_LEFT_DCLICK, &ThemedSpinCtrl::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ThemedSpinCtrl::onLeftUp, this);
    Bind(wxEVT_MOTION, &ThemedSpinCtrl::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &ThemedSpinCtrl::onLeave, this);
    Bind(wxEVT_MOUSEWHEEL, &ThemedSpinCtrl::onWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ThemedSpinCtrl::onCaptureLost, this);
    // Bound by the timer's own id, so other timers' events do not step the value.
    Bind(wxEVT_TIMER, &ThemedSpinCtrl::onRepeat, this, repeat_.GetId());
    Bind(wxEVT_SET_FOCUS, &ThemedSpinCtrl::onFocus, this);
    Bind(wxEVT_SIZE, &ThemedSpinCtrl::onSize, this);
    // The field has the focus and receives the keys, so stepping by key has to be caught there.
    text_->Bind(wxEVT_KEY_DOWN, &ThemedSpinCtrl::onTextKey, this);
    text_->Bind(wxEVT_KILL_FOCUS, &ThemedSpinCtrl::onTextFocusLost, this);
    text_->Bind(wxEVT_MOUSEWHEEL, &ThemedSpinCtrl::onWheel, this);
    redrawOnFocusChange(*text_, *this);
    // Only the field takes the focus. Were the control focusable too, the toolkit's Tab
    // would move from the field to the control, which hands it back to the field.
    SetCanFocus(false);
}

void ThemedSpinCtrl::SetFocus() {
    if (text_->IsShown()) text_->SetFocus();
}

ThemedSpinCtrl::~ThemedSpinCtrl() {
    repeat_.Stop();
    if (HasCapture()) ReleaseMouse();
}

int ThemedSpinCtrl::value() const {
    // While the field is shown its text counts, so digits typed but not yet taken over are already
    // seen here and value_ may lag behind them. A hidden field leaves value_ as the answer.
    if (!text_->IsShown()) return value_;
    return spinValueFromText(text_->GetValue().utf8_string(), limits_, value_);
}

void ThemedSpinCtrl::setValue(int value) {
    // Writes the clamped number back into the field, so the text and value_ agree afterwards. No
    // wxEVT_SPINCTRL is sent from here; step does that.
    value_ = limits_.clamp(value);
    // ChangeValue, unlike SetValue, sends no text event.
    text_->ChangeValue(wxString::Format("%d", value_));
    Refresh();
}

void ThemedSpinCtrl::step(int delta) {
    if (!IsEnabled()) return;
    // Starting from value() includes typed text: with 5 stored and 7 typed, one step up gives 8
    // and not 6.
    const int before = value();
    // The sum is formed in long long, so a step from the largest int cannot overflow before it is
    // clamped.
    setValue(limits_.clamp(static_cast<long long>(before) + delta));
    // At a limit nothing changes and no event goes out: with a maximum of 10, stepping up from 10
    // gives 11, clamped back to 10.
    if (value_ == before) return;
    wxSpinEvent changed(wxEVT_SPINCTRL, GetId());
    changed.SetEventObject(this);
    changed.SetPosition(value_);
    GetEventHandler()->ProcessEvent(changed);
}

void ThemedSpinCtrl::restyle() {
    const auto& theme = appearance::themeForPainting();
    text_->SetBackgroundColour(theme.Field());
    text_->SetForegroundColour(theme.Text());
    styleTextField(*text_, theme.Selection(), theme.Text());
    Refresh();
}

bool ThemedSpinCtrl::Enable(bool enable) {
    if (!enable) {
        // The arrow states are cleared because a disabled window gets no mouse events that would
        // reset them later.
        hoveredPart_ = SpinNone;
        pressedPart_ = SpinNone;
        repeat_.Stop();
        // A disabled window gets no button release, so a held capture would never end.
        if (HasCapture()) ReleaseMouse();
    }
    const bool changed = wxControl::Enable(enable);
    // The field is shown only while enabled; value, SetFocus and onPaint all read the state from
    // that.
    text_->Show(enable);
    if (enable) layOut();
    if (changed) Refresh();
    return changed;
}

wxSize ThemedSpinCtrl::DoGetBestSize() const {
    const double s = appearance::dipScale(this);
    // Without a field there is no text to measure, so fixed sizes stand in.
    if (!text_) {
        return wxSize(static_cast<int>(kWidthWithoutField * s), static_cast<int>(kMinimumHeight * s));
    }
    // Only the upper limit goes into the sample text. At scale 1 the arrow column and two insets
    // take 20 + 12 = 32 pixels, so a sample 24 wide makes a best width of 56.
    const int sample = text_->GetTextExtent(spinWidthSample(limits_.maximum)).x;
    const int width = static_cast<int>((kArrowColumn + 2 * kInset) * s) + sample;
    const int height = std::max(static_cast<int>(kMinimumHeight * s), text_->GetBestSize().y);
    return wxSize(width, height);
}

int ThemedSpinCtrl::arrowWidth() const { return static_cast<int>(appearance::dip(this, kArrowColumn)); }

void ThemedSpinCtrl::layOut() {
    const wxSize size = GetClientSize();
    const int inset = static_cast<int>(appearance::dip(this, kInset));
    // The field keeps its natural height, capped at the control's, and is centred: 18 high in a
    // control of 26 puts it at y 4. In a control 100 wide it gets 100 - 6 - 20 = 74, and a control
    // too narrow for that gives it 0, not a negative width.
    const int height = std::min(text_->GetBestSize().y, size.y);
    text_->SetSize(inset, (size.y - height) / 2, std::max(0, size.x - inset - arrowWidth()), height);
}

int ThemedSpinCtrl::partAt(const wxPoint& at) const {
    const wxSize size = GetClientSize();
    return spinPartAt(at.x, at.y, size.x, size.y, arrowWidth());
}

void ThemedSpinCtrl::stopRepeating() {
    repeat_.Stop();
    // Repaints only if an arrow was still shown as pressed.
    if (pressedPart_ != SpinNone) {
        pressedPart_ = SpinNone;
        Refresh();
    }
}

void ThemedSpinCtrl::onPaint(wxPaintEvent&) {
    const auto& theme = appearance::themeForPainting();
    wxAutoBufferedPaintDC dc(this);
    const wxColour field = theme.Field();
    auto gc = beginWidgetPaint(dc, field);
    if (!gc) return;
    const double s = appearance::dipScale(this);
    const wxSize size = GetClientSize();
    const int column = arrowWidth();
    const bool enabled = IsEnabled();
    const wxColour accent = appearance::EffectiveAccent();
    wxColour arrow = appearance::mixColour(field, theme.Text(), 0.75);
    if (!enabled) arrow = appearance::mixColour(arrow, field, 0.55);

    // An odd pixel goes to the lower half: a height of 27 splits into 13 and 14, leaving no gap.
    const int upperHeight = size.y / 2;
    const wxRect halves[] = {{size.x - column, 0, column, upperHeight},
                             {size.x - column, upperHeight, column, size.y - upperHeight}};
    for (int part : {SpinUp, SpinDown}) {
        // The index relies on SpinUp being 1 and SpinDown 2, in the order of the rectangles above.
        const wxRect& half = halves[part - 1];
        const bool pressed = pressedPart_ == part;
        // While one arrow is pressed, the other does not light up under the pointer.
        const bool lit = enabled && (pressed || (pressedPart_ == SpinNone && hoveredPart_ == part));
        if (lit) {
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(appearance::mixColour(field, accent, pressed ? 0.38 : 0.22)));
            gc->DrawRectangle(half.x, half.y, half.width, half.height);
        }
        const Chevron chevron = spinArrow(half.x + half.width / 2.0, half.y + half.height / 2.0, part == SpinUp, s);
        strokeChevron(*gc, chevron, roundPen(*gc, lit ? accent : arrow, truncatedPenWidth(1.6 * s)));
    }

    // When disabled, both colours mixed are the field colour, so the divider merges into the
    // background.
    const wxColour dividerInk = appearance::mixColour(field, enabled ? theme.MutedText() : field, 0.35);
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(dividerInk, truncatedPenWidth(s))));
    gc->StrokeLine(size.x - column, 3, size.x - column, size.y - 3);

    // The field holds the focus, but the mark is drawn around the whole control; that is why a
    // focus change in the field repaints this window.
    if (text_->HasFocus()) strokeFocusMark(*gc, 0, 0, size.x, size.y, 0, s);

    // Painted at the field's own inset, so the number keeps its left edge when the control is
    // switched off.
    if (!enabled) {
        const wxString text = wxString::Format("%d", value_);
        gc->SetFont(text_->GetFont(), appearance::mixColour(theme.Text(), field, 0.55));
        double width = 0, height = 0;
        gc->GetTextExtent(text, &width, &height);
        gc->DrawText(text, appearance::dip(this, kInset), (size.y - height) / 2);
    }
}

void ThemedSpinCtrl::onLeftDown(wxMouseEvent& event) {
    const int part = partAt(event.GetPosition());
    // A press outside the arrows only hands the focus to the field.
    if (part == SpinNone) {
        if (text_->IsShown()) text_->SetFocus();
        event.Skip();
        return;
    }
    if (!HasCapture()) CaptureMouse();
    // Set before step, because a handler of its event may disable the control and clear the press
    // again; setting it afterwards would bring back a press that has ended.
    pressedPart_ = part;
    Refresh();
    step(part == SpinUp ? 1 : -1);
    repeat_.StartOnce(kFirstRepeatMs);
}

void ThemedSpinCtrl::onRepeat(wxTimerEvent&) {
    // The press can be over although the timer runs: if a handler disables the control during the
    // first step, onLeftDown still starts the timer afterwards. The tick then ends it here without
    // stepping.
    if (pressedPart_ == SpinNone) {
        repeat_.Stop();
        return;
    }
    step(pressedPart_ == SpinUp ? 1 : -1);
    // The first tick comes from the one-shot delay, and this turns it into a periodic timer. Later
    // ticks find it running at the right interval and leave it alone.
    if (!repeat_.IsRunning() || repeat_.IsOneShot() || repeat_.GetInterval() != kRepeatMs) repeat_.Start(kRepeatMs);
}

void ThemedSpinCtrl::onMotion(wxMouseEvent& event) {
    const int part = partAt(event.GetPosition());
    bool changed = false;
    // Sliding off the pressed arrow ends the repeating for good; coming back only lights the
    // arrow, and a new press is needed. The capture stays until the button is released.
    if (pressedPart_ != SpinNone && part != pressedPart_) {
        repeat_.Stop();
        pressedPart_ = SpinNone;
        changed = true;
    }
    if (part != hoveredPart_) {
        hoveredPart_ = part;
        changed = true;
    }
    if (changed) Refresh();
    event.Skip();
}

void ThemedSpinCtrl::onLeftUp(wxMouseEvent&) {
    // Released whether or not an arrow still counts as pressed, since sliding off one clears the
    // press but keeps the capture.
    if (HasCapture()) ReleaseMouse();
    stopRepeating();
}

void ThemedSpinCtrl::onLeave(wxMouseEvent& event) {
    hoveredPart_ = SpinNone;
    Refresh();
    event.Skip();
}

void ThemedSpinCtrl::onCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone, so only the timer and the pressed look need ending.
    repeat_.Stop();
    pressedPart_ = SpinNone;
    Refresh();
}

void ThemedSpinCtrl::onWheel(wxMouseEvent& event) {
    const int rotation = event.GetWheelRotation();
    if (rotation == 0) {
        event.Skip();
        return;
    }
    // One step for each wheel event, however large its rotation; only the sign matters.
    step(rotation > 0 ? 1 : -1);
}

void ThemedSpinCtrl::onTextKey(wxKeyEvent& event) {
    // Zero stands for a key that does not step, and any modifier gives zero too. Such keys are
    // passed on to the field for normal editing, while stepping keys are consumed.
    const int delta = event.GetModifiers() == wxMOD_NONE ? spinStepForKey(event.GetKeyCode()) : 0;
    if (delta != 0) step(delta);
    else event.Skip();
}

void ThemedSpinCtrl::onTextFocusLost(wxFocusEvent& event) {
    // Takes over what was typed when the field is left: the text is read, clamped and written back
    // as a plain number. This goes through setValue, so it sends no wxEVT_SPINCTRL.
    setValue(value());
    event.Skip();
}

void ThemedSpinCtrl::onFocus(wxFocusEvent& event) {
    // Focus that reaches the control itself is handed on to the field, unless the field is hidden.
    if (text_->IsShown()) text_->SetFocus();
    else event.Skip();
}

void ThemedSpinCtrl::onSize(wxSizeEvent& event) {
    // The field's position and width depend on the client size, so they are worked out again on
    // each resize.
    layOut();
    Refresh();
    event.Skip();
}

}  // namespace ui
