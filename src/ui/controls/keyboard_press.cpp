#include "ui/controls/keyboard_press.h"

#include <wx/event.h>
#include <wx/window.h>

namespace ui {

void bindKeyboardPress(wxWindow& control, std::function<void()> press, bool enterPresses) {
    control.Bind(wxEVT_KEY_DOWN, [press = std::move(press), enterPresses](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        const bool pressing = key == WXK_SPACE || (enterPresses && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER));
        if (pressing && event.GetModifiers() == wxMOD_NONE) press();
        else event.Skip();
    });
    const auto redraw = [&control](wxFocusEvent& event) {
        event.Skip();
        control.Refresh();
    };
    control.Bind(wxEVT_SET_FOCUS, redraw);
    control.Bind(wxEVT_KILL_FOCUS, redraw);
}

}  // namespace ui
