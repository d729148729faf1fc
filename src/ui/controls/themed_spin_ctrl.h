#pragma once

#include <wx/control.h>
#include <wx/timer.h>

#include "ui/controls/spin_value.h"

class wxTextCtrl;

namespace ui {

// An integer entry field with up and down arrows. The value always lies within the
// limits; stepping it by the user (arrows, wheel, Up/Down and the page keys) sends
// wxEVT_SPINCTRL with the new value.
class ThemedSpinCtrl : public wxControl {
public:
    ThemedSpinCtrl(wxWindow* parent, int firstLimit, int secondLimit, int value);
    ~ThemedSpinCtrl() override;

    // What the field's text stands for while it is shown, else the stored value.
    int value() const;
    // No event.
    void setValue(int value);
    // Steps by delta and sends the event when the value changed; only while enabled.
    void step(int delta);
    int minimum() const { return limits_.minimum; }
    int maximum() const { return limits_.maximum; }
    wxTextCtrl* textField() const { return text_; }
    void restyle();

    bool Enable(bool enable = true) override;
    // Focuses the field.
    void SetFocus() override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void layOut();
    int arrowWidth() const;
    int partAt(const wxPoint& at) const;
    void stopRepeating();
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onRepeat(wxTimerEvent& event);
    void onTextKey(wxKeyEvent& event);
    void onTextFocusLost(wxFocusEvent& event);
    void onFocus(wxFocusEvent& event);
    void onSize(wxSizeEvent& event);

    wxTextCtrl* text_ = nullptr;
    SpinLimits limits_;
    int value_ = 0;
    int hoveredPart_ = SpinNone;
    int pressedPart_ = SpinNone;
    wxTimer repeat_;
};

}  // namespace ui
