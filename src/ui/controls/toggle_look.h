#pragma once

#include <wx/geometry.h>
#include <wx/gdicmn.h>

#include <array>

namespace ui {

// Where a check box or radio button of client height H draws its parts.
struct ToggleGeometry {
    double box = 0;         // side of the box, diameter of the ring
    double radius = 0;      // corner radius of the check box
    double line = 0;        // outline width, placing the outline
    double pen = 0;         // outline pen, never below one pixel
    double top = 0;         // y of the box or ring
    double labelX = 0;
    std::array<wxPoint2DDouble, 3> checkMark;  // the tick, left to right
    double checkStroke = 0;
    double dotDiameter = 0;  // the selected radio button's dot
    wxPoint2DDouble dotOrigin;
};

ToggleGeometry toggleGeometry(double clientHeight, double scale);

// The smallest size that shows the box, the gap and the whole label.
wxSize toggleMinimumSize(const wxSize& labelExtent, double scale);

// The label's y, centred in the client height.
double centredTextY(double clientHeight, double textHeight);

}  // namespace ui
