#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace gallery {

// States that come from the pointer, given to a control as the events themselves: the
// real pointer stays still, so nothing takes them back before the picture is taken.

// The pointer entered the window.
void sendPointerEnter(wxWindow& window);

// The pointer moved to a point of the window's client area.
void sendPointerMotion(wxWindow& window, const wxPoint& at);

// The wheel turned by whole notches (negative: towards the user).
void sendWheel(wxWindow& window, int notches);

// The left button goes down at a point once the window is on screen (a press takes
// the mouse capture, which needs a shown window).
void sendPressWhenShown(wxWindow& window, const wxPoint& at);

}  // namespace gallery
