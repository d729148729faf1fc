#pragma once

#include <wx/colour.h>

#include <string>

namespace ui {

// A colour in the #rrggbb form that GTK style sheets take.
inline std::string cssColour(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); }

}  // namespace ui
