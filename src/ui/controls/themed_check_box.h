#pragma once

#include <wx/panel.h>

namespace ui {

// A check box drawn in the theme's colours, for Surface panels. A click or Space toggles
// it and sends the standard check-box event; setValue sends nothing.
class ThemedCheckBox : public wxPanel {
public:
    ThemedCheckBox(wxWindow* parent, const wxString& label);
    ~ThemedCheckBox() override;

    bool GetValue() const { return checked_; }
    void setValue(bool checked);
    // Picks up the current theme after a theme change.
    void restyle();

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void toggle();

    wxString label_;
    bool checked_ = false;
    bool hovered_ = false;
};

}  // namespace ui
