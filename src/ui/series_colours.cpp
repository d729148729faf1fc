/*
 * Derives shades with ChangeLightness(), where 100 keeps a colour, more lightens and less darkens
 * it.
 */
#include "ui/series_colours.h"

#include <algorithm>

namespace ui {

std::vector<wxColour> seriesColours(const std::vector<wxColour>& accents, bool darkTheme) {
    std::vector<wxColour> colours;
    colours.reserve(accents.size());
    for (const wxColour& accent : accents) {
        // Compares with the colours already given out; a third equal accent gets the same shade as
        // the second.
        const bool repeated = std::find(colours.begin(), colours.end(), accent) != colours.end();
        colours.push_back(repeated ? accent.ChangeLightness(darkTheme ? 155 : 65) : accent);
    }
    return colours;
}

wxColour valueColour(const wxColour& frame, bool darkTheme) { return frame.ChangeLightness(darkTheme ? 135 : 80); }

}  // namespace ui
