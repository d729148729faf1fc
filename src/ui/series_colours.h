#pragma once

#include <wx/colour.h>

#include <vector>

namespace ui {

// Chart line colours from the series' accents: a colour equal to an earlier one is
// replaced once by a lighter (dark themes) or darker (light themes) shade.
std::vector<wxColour> seriesColours(const std::vector<wxColour>& accents, bool darkTheme);

// The value text's colour: the frame colour lightened on dark themes, darkened on
// light ones.
wxColour valueColour(const wxColour& frame, bool darkTheme);

}  // namespace ui
