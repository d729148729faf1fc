#pragma once

#include <wx/colour.h>

namespace appearance {

// a moved toward b by the fraction t (clamped to 0..1), channels truncated; opaque.
wxColour mixColour(const wxColour& a, const wxColour& b, double t);

// c with its HSV saturation multiplied by f (clamped to 0..1); opaque.
wxColour withSaturation(const wxColour& c, double f);

}  // namespace appearance
