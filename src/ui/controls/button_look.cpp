/*
 * Works out a button's colours, frame geometry and best size as plain values, without drawing
 * anything. The colours start from the primary or the ordinary look, shift for pressed or hovered,
 * and are mixed with the base last, so a disabled button fades from whatever look it had.
 */
#include "ui/controls/button_look.h"

#include <algorithm>
#include <cmath>

#include "appearance/colour_math.h"
#include "appearance/theme.h"

namespace ui {

using appearance::mixColour;

ButtonColours buttonColours(const appearance::Theme& theme, const wxColour& accent, const wxColour& base,
                            const ButtonState& state) {
    ButtonColours colours;
    if (state.primary) {
        colours.fill = accent;
        // Pressed is tested first, so a button that is both pressed and hovered looks pressed.
        if (state.pressed) colours.fill = mixColour(accent, base, 0.18);
        else if (state.hovered) colours.fill = mixColour(accent, theme.Text(), 0.16);
        colours.border = colours.fill;
        colours.text = base;
    } else {
        colours.fill = theme.Hover();
        colours.border = mixColour(theme.Field(), theme.MutedText(), 0.25);
        colours.text = theme.Text();
        if (state.pressed) {
            colours.fill = mixColour(theme.Hover(), accent, 0.38);
            colours.border = accent;
        } else if (state.hovered) {
            colours.fill = mixColour(theme.Hover(), accent, 0.22);
            colours.border = accent;
        }
    }
    if (!state.enabled) {
        colours.fill = mixColour(colours.fill, base, 0.55);
        colours.border = mixColour(colours.border, base, 0.55);
        colours.text = mixColour(colours.text, base, 0.55);
    }
    return colours;
}

ButtonFrame buttonFrame(double width, double height, double scale) {
    ButtonFrame frame;
    frame.strokeWidth = std::max(1.2 * scale, 1.0);
    frame.penWidth = static_cast<int>(frame.strokeWidth);
    const double w = frame.strokeWidth;
    // A pen straddles its path, so the outline is inset by half the stroke: at scale 1 a button
    // 100 wide gets x 0.6 and width 98.8.
    frame.outline = {w / 2, w / 2, width - w, height - w, 6 * scale};
    const double inset = 3.5 * scale;
    frame.focusRing = {inset, inset, width - 2 * inset, height - 2 * inset, std::max(6 * scale - inset, 0.0)};
    frame.focusPenWidth = static_cast<int>(std::max(scale, 1.0));
    return frame;
}

wxSize buttonBestSize(const wxSize& labelExtent, double scale) {
    const double width = std::max(84 * scale, labelExtent.x + 2 * 16 * scale);
    const double height = std::max(30 * scale, labelExtent.y + 2 * 5 * scale);
    // Rounded up so that the label keeps its full padding: at scale 1.25 the minimum of 105 x 37.5
    // becomes 105 x 38.
    return wxSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

}  // namespace ui
