#pragma once

#include <wx/panel.h>

namespace ui {

// A horizontal slider over the integers 0..maximum. Moving it sends wxEVT_SLIDER with
// the new value.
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
    void setValueFromPointer(int x);
    int margin() const;

    int value_;
    int maximum_;
};

}  // namespace ui
