#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxGraphicsContext;
class wxPanel;

namespace ui {

// Everything a check box or radio button picture depends on.
struct TogglePicture {
    wxSize size;
    double scale = 1;
    wxString label;
    wxFont font;
    bool on = false;  // checked or selected
    bool hovered = false;
    bool focused = false;  // draws the keyboard's focus mark around the label
};

void drawThemedCheckBox(wxGraphicsContext& gc, const TogglePicture& picture);
void drawThemedRadioButton(wxGraphicsContext& gc, const TogglePicture& picture);

// Shared set-up of both toggles: painted by the application, Surface background and a
// minimum size that shows the whole label.
void prepareToggle(wxPanel& toggle, const wxString& label);

// Double-buffers the paint, fills it with Surface and draws the picture on top.
void paintToggle(wxPanel& toggle, const wxString& label, bool on, bool hovered,
                 void (*draw)(wxGraphicsContext&, const TogglePicture&));

}  // namespace ui
