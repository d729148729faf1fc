#pragma once

#include <wx/control.h>

#include "ui/controls/button_look.h"

class wxGraphicsContext;

namespace ui {

// A push button drawn in the theme's colours. It sends the standard button-clicked
// event, so handlers treat it like a native button.
class ThemedButton : public wxControl {
public:
    ThemedButton(wxWindow* parent, wxWindowID id, const wxString& label, bool primary = false);
    ~ThemedButton() override;

    void setPrimary(bool primary);
    bool isPrimary() const { return primary_; }
    bool isHovered() const { return hovered_; }

    // Sends the click event when the button and its parents are enabled.
    void click();

    bool Enable(bool enable = true) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onFocusChange(wxFocusEvent& event);
    void setHovered(bool hovered);

    bool primary_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
};

// Everything a button's picture depends on, so that one drawing serves the control and
// previews of states that input cannot hold still.
struct ButtonPicture {
    wxSize size;
    double scale = 1;
    wxString label;
    wxFont font;
    wxColour base;
    ButtonState state;
    bool focused = false;
};

void drawThemedButton(wxGraphicsContext& gc, const ButtonPicture& picture);

// The colour a control paints around itself: the background the parent was given,
// else the dialog background.
wxColour baseColourFor(const wxWindow& window);

}  // namespace ui
