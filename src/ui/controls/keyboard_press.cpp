/*
 * Gives self-drawn controls a keyboard press and a redraw when the focus comes or goes.
 */
#include "ui/controls/keyboard_press.h"

#include <wx/event.h>
#include <wx/window.h>

namespace ui {

void redrawOnFocusChange(wxWindow& focusable, wxWindow& drawn) {
    const auto redraw = [&drawn](wxFocusEvent& event) {
        event.Skip();
        drawn.Refresh();
    };
    focusable.Bind(wxEVT_SET_FOCUS, redraw);
    focusable.Bind(wxEVT_KILL_FOCUS, redraw);
}

void bindKeyboardPress(wxWindow& control, std::function<void()> press, bool enterPresses) {
    control.Bind(wxEVT_KEY_DOWN, [press = std::move(press), enterPresses](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        const bool pressing = key == WXK_SPACE || (enterPresses && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER));
        // A key that presses is not skipped and so goes no further; with a modifier held, as in
        // Ctrl+Space, it is passed on like any other key.
        if (pressing && event.GetModifiers() == wxMOD_NONE) press();
        else event.Skip();
    });
    redrawOnFocusChange(control, control);
}

}  // namespace ui
