#pragma once

#include <wx/panel.h>

namespace ui {

// A radio button; buttons with the same parent and group number exclude each other.
class ThemedRadioButton : public wxPanel {
public:
    ThemedRadioButton(wxWindow* parent, const wxString& label, int group);
    ~ThemedRadioButton() override;

    bool GetValue() const { return selected_; }
    void setValue(bool selected);
    void restyle();
    int group() const { return group_; }

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void select();
    void deselectSiblings();

    wxString label_;
    int group_ = 0;
    bool selected_ = false;
    bool hovered_ = false;
};

}  // namespace ui
