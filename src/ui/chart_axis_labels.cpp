/*
 * Formats the three labels of the value axis and blanks repeated ones.
 */
#include "ui/chart_axis_labels.h"

namespace ui {

std::array<wxString, 3> valueAxisLabels(double top, const std::function<wxString(double)>& formatter) {
    std::array<wxString, 3> labels = {formatter(top), formatter(top / 2), formatter(0)};
    if (labels[0] == labels[2]) labels[0].clear();
    // The middle can match zero even when the top was blanked.
    if (labels[1] == labels[0] || labels[1] == labels[2]) labels[1].clear();
    return labels;
}

}  // namespace ui
