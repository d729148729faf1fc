#pragma once

#include <wx/bitmap.h>

class wxWindow;

namespace ui {

// Draws the shown window and its children into a bitmap of its size, wherever it is
// on the screen (also off it); an invalid bitmap when the toolkit cannot draw it.
wxBitmap drawWindowPicture(wxWindow& window);

// Lets every pointer event through the window to whatever lies below it.
void letPointerPassThrough(wxWindow& window);

}  // namespace ui
