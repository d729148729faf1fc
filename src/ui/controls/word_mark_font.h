#pragma once

#include <wx/font.h>

namespace ui {

// The pulse logo's word mark font: the headline face, bold, with an em of 28 pixels at
// the given scale. Pango takes that as an absolute size; wx's pixel size would instead
// pick a smaller font whose whole line fits the height.
wxFont wordMarkFont(double scale);

}  // namespace ui
