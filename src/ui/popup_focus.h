#pragma once

class wxWindow;

namespace ui {

// Lets the keyboard move about a popup: Tab and Shift+Tab take the focus from one of its
// controls to the next in the order they were made (the toolkit's own Tab does not
// reach into a popup under every window manager), and once the popup hides, the focus
// goes back to the window that had it when the popup was made.
void keepFocusWithinPopup(wxWindow& popup);

}  // namespace ui
