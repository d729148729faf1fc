#pragma once

#include <wx/panel.h>

namespace ui {

// A horizontal slider over the integers 0..maximum. Moving it, with the pointer or the
// arrow, Home, End and page keys, sends wxEVT_SLIDER with the new value.
class ThemedSlider : public wxPanel {
public:
    ThemedSlider(wxWindow* parent, int value, int maximum);
    ~ThemedSlider() override;

    int value() const { return value_; }
    int maximum() const { return maximum_; }

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void setValueFromPointer(int x);
    // Takes the value as the user gave it and tells about it when it is a new one.
    void moveTo(int value);
    int margin() const;

    int value_;
    int maximum_;
};

}  // namespace ui
