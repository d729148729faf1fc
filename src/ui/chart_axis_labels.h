#pragma once

#include <wx/string.h>

#include <array>
#include <functional>

namespace ui {

// The value-axis labels from the top grid line down: the axis top, its half and zero.
// A label whose text is already shown by another line is left empty and not drawn, so
// a small axis reads "1 ms" above "0 ms" instead of "1 ms / 0 ms / 0 ms". Zero and the
// top keep their labels before the middle does.
std::array<wxString, 3> valueAxisLabels(double top, const std::function<wxString(double)>& formatter);

}  // namespace ui
