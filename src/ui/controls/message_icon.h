#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>

#include "ui/controls/message_icon_geometry.h"

namespace ui {

// The colour a message kind's icon is drawn in, from the current theme.
wxColour messageIconColour(MessageKind kind);

// The message dialog's icon: 48 device-independent pixels square at the scale, on the
// background colour, with a glow when bloom is on.
wxBitmap messageIconBitmap(MessageKind kind, const wxColour& background, double scale);

}  // namespace ui
