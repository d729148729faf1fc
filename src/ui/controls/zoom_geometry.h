#pragma once

#include "ui/controls/pixel_rect.h"

namespace ui {

inline constexpr int kZoomDurationMs = 220;
inline constexpr int kZoomTickMs = 16;

// Progress of a zoom run (0 at the small rectangle, 1 at the window's own place) after
// `elapsedMs` from `startProgress`, moving down when closing and up when opening.
double zoomProgress(double startProgress, double elapsedMs, bool closing);

// Cubic ease-out: 1 − (1 − progress)³.
double zoomEase(double progress);

// One picture of the run: where the stand-in goes on the screen and how opaque it is.
struct ZoomFrame {
    PixelRect destination;
    int opacity = 255;
};

// The window's picture for the eased value: scaled from the smaller of the two size
// ratios (0.05 to 1) up to full size, its centre moving from the small rectangle's
// centre to the window's; opacity grows with it.
ZoomFrame zoomFrame(const PixelRect& from, const PixelRect& to, double eased);

}  // namespace ui
