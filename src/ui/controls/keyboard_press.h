#pragma once

#include <functional>

class wxWindow;

namespace ui {

// Lets a self-drawn control be worked from the keyboard: it redraws when it gains or
// loses the focus (to show or hide its focus mark) and runs `press` on Space, and on
// Enter too when `enterPresses` (buttons outside dialogs, where Enter is the default's).
void bindKeyboardPress(wxWindow& control, std::function<void()> press, bool enterPresses);

}  // namespace ui
