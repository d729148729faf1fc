#pragma once

#include <wx/window.h>

namespace ui {

// Keeps `hovered` true while the pointer is over `window` and repaints it on each
// change. The events go on to the window's other handlers.
inline void trackHover(wxWindow& window, bool& hovered) {
    window.Bind(wxEVT_ENTER_WINDOW, [&window, &hovered](wxMouseEvent& event) {
        hovered = true;
        window.Refresh();
        event.Skip();
    });
    window.Bind(wxEVT_LEAVE_WINDOW, [&window, &hovered](wxMouseEvent& event) {
        hovered = false;
        window.Refresh();
        event.Skip();
    });
}

}  // namespace ui
