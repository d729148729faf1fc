#pragma once

#include <wx/colour.h>

class wxTextCtrl;

namespace ui {

// Gives a borderless text field the theme's look where the toolkit would draw its own:
// no focus frame, and the selection and caret in the given colours. Calling it again
// replaces the previous colours.
void styleTextField(wxTextCtrl& field, const wxColour& selection, const wxColour& text);

}  // namespace ui
