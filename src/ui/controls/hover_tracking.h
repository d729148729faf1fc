#pragma once

#include <wx/window.h>

#include <functional>

namespace ui {

// Runs `clear` whenever the window's top-level window stops being the active one, as
// when a modal dialog opens over it: the toolkit does not tell a window the pointer
// left it while another window holds the input. Ends with the window.
void clearWhenWindowDeactivates(wxWindow& window, std::function<void()> clear);

// Keeps `hovered` true while the pointer is over `window` and repaints it on each
// change; a window that stops being the active one drops it. The events go on to the
// window's other handlers.
inline void trackHover(wxWindow& window, bool& hovered) {
    const auto set = [&window, &hovered](bool now) {
        if (hovered == now) return;
        hovered = now;
        window.Refresh();
    };
    window.Bind(wxEVT_ENTER_WINDOW, [set](wxMouseEvent& event) {
        set(true);
        event.Skip();
    });
    // The enter after a dialog closed over the window may not be reported; a move is.
    window.Bind(wxEVT_MOTION, [set](wxMouseEvent& event) {
        set(true);
        event.Skip();
    });
    window.Bind(wxEVT_LEAVE_WINDOW, [set](wxMouseEvent& event) {
        set(false);
        event.Skip();
    });
    clearWhenWindowDeactivates(window, [set] { set(false); });
}

}  // namespace ui
