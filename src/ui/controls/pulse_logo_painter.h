#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <optional>

#include "ui/controls/cairo_glow_mask.h"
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

// The logo's glows kept between frames as masks: the word mark's for as long as the
// size, scale and theme stay, the main wave's for a fifth of a second, in which the
// wave moves by about a pixel under a glow some twenty pixels wide.
struct PulseGlowCache {
    struct Key {
        wxSize size;
        double scale = 0;
        bool dark = false;
        long step = 0;  // the wave's fifth of a second; 0 for the word mark
        bool operator==(const Key&) const = default;
    };
    CairoGlowMask markMask;
    std::optional<Key> markKey;
    CairoGlowMask waveMask;
    std::optional<Key> waveKey;
};

// Draws one frame on a context already filled with the background: the waves, the
// travelling dot and the word mark, as its outline or, without one, as text in font.
// With a cache the glows are painted from it; without, they are stroked each time.
void drawPulseLogo(wxGraphicsContext& gc, const PulseFrame& frame, const std::optional<TextOutline>& mark,
                   const wxFont& font, PulseGlowCache* glowCache = nullptr);

}  // namespace ui
