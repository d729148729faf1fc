#pragma once

#include <wx/bitmap.h>

#include "ui/controls/pixel_rect.h"

class wxWindow;

namespace ui {

// Draws the shown window and its children into a bitmap of its size, wherever it is
// on the screen (also off it); an invalid bitmap when the toolkit cannot draw it.
wxBitmap drawWindowPicture(wxWindow& window);

// Lets every pointer event through the window to whatever lies below it.
void letPointerPassThrough(wxWindow& window);

// Makes only the part of the window inside the rectangle (window pixels) exist on the
// screen; what lies below shows through the rest. Takes effect at once, unlike a resize.
void limitWindowShape(wxWindow& window, const PixelRect& visible);

}  // namespace ui
