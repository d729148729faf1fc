#pragma once

namespace ui {

// A chevron: two strokes from `from` over `tip` to `to`. Physical pixels.
struct Chevron {
    double fromX = 0, fromY = 0;
    double tipX = 0, tipY = 0;
    double toX = 0, toY = 0;
};

// Pen widths, whole pixels, for the strokes of the small widgets at scale s.
int truncatedPenWidth(double width);  // the larger of 1 and trunc(width)
int roundedPenWidth(double width);    // the larger of 1 and round(width)

// The drop-down arrow of a ThemedChoice, in a bitmap bitmapHeight pixels high.
Chevron choiceArrow(double scale, int bitmapHeight);

// The arrows of a ThemedSpinCtrl around the centre of their half.
Chevron spinArrow(double centreX, double centreY, bool up, double scale);

// The chevron at the right of a SidebarActionButton: pointing up when idle, down when
// the button is active.
Chevron sidebarChevron(int clientWidth, int clientHeight, bool active, double scale);

// The chevron of a PagerArrowButton around the widget's centre.
Chevron pagerChevron(double centreX, double centreY, bool pointsLeft, double scale);

}  // namespace ui
