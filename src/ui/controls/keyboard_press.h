#pragma once

#include <functional>

class wxWindow;

namespace ui {

// Redraws `drawn` whenever `focusable` gains or loses the focus, so that its focus mark
// comes and goes; `focusable` may be a child of `drawn`, such as its text field.
void redrawOnFocusChange(wxWindow& focusable, wxWindow& drawn);

// Lets a self-drawn control be worked from the keyboard: it redraws when it gains or
// loses the focus (to show or hide its focus mark) and runs `press` on Space, and on
// Enter too when `enterPresses` (buttons outside dialogs, where Enter is the default's).
void bindKeyboardPress(wxWindow& control, std::function<void()> press, bool enterPresses);

}  // namespace ui
