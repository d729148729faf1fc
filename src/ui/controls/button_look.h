#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

namespace appearance {
class Theme;
}

namespace ui {

// What a themed button shows; the paint handler fills it from the control's state.
struct ButtonState {
    bool primary = false;
    bool hovered = false;
    bool pressed = false;
    bool enabled = true;
};

struct ButtonColours {
    wxColour fill;
    wxColour border;
    wxColour text;
};

// Fill, border and label colours over the base colour the button sits on.
ButtonColours buttonColours(const appearance::Theme& theme, const wxColour& accent, const wxColour& base,
                            const ButtonState& state);

struct RoundedBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double radius = 0;
};

// The outline and focus ring of a button of the given client size at a DPI scale.
struct ButtonFrame {
    double strokeWidth = 0;  // the geometric width the outline is placed by
    int penWidth = 0;        // the pen actually drawn, whole pixels
    RoundedBox outline;
    RoundedBox focusRing;
    int focusPenWidth = 0;
};

ButtonFrame buttonFrame(double width, double height, double scale);

// At least 84 x 30, else the label with 16 at the sides and 5 above and below.
wxSize buttonBestSize(const wxSize& labelExtent, double scale);

}  // namespace ui
