#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <optional>

#include "ui/controls/text_outline.h"

class wxGraphicsContext;

namespace ui {

// Everything one frame of the pulse logo depends on.
struct PulseFrame {
    wxSize size;
    double scale = 1.0;
    double seconds = 0;  // into the breathing cycle
    bool hovered = false;
    bool dark = false;
    bool bloom = true;
    wxColour background;
    wxColour accent;
};

// Draws one frame on a context already filled with the background: the waves, the
// travelling dot and the word mark, as its outline or, without one, as text in font.
void drawPulseLogo(wxGraphicsContext& gc, const PulseFrame& frame, const std::optional<TextOutline>& mark,
                   const wxFont& font);

}  // namespace ui
