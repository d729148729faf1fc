#pragma once

#include <wx/font.h>

#include <string>

namespace appearance {

// Registers the shipped headline typefaces as private fonts of the process, once;
// later calls return the first result. True when the headline face is available.
bool setUpFonts();

// The headline font at a point size and weight (700 is bold); the system interface
// font with that size and weight when the headline face is not available.
wxFont headlineFont(int pointSize, int weight);

}  // namespace appearance
