/*
 * Computes the steps of a zoom run without touching windows or clocks: elapsed time gives a
 * progress, the progress an eased value, and that value the rectangle and opacity of one picture.
 */
#include "ui/controls/zoom_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

double zoomProgress(double startProgress, double elapsedMs, bool closing) {
    const double elapsed = elapsedMs / kZoomDurationMs;
    // The limits make a run end on exactly 0 or 1, which the transition's timer compares with.
    // Opening from 0.5, 55 ms give 0.5 + 55 / 220 = 0.75.
    return closing ? std::max(0.0, startProgress - elapsed) : std::min(1.0, startProgress + elapsed);
}

double zoomEase(double progress) {
    const double rest = 1 - progress;
    return 1 - rest * rest * rest;
}

ZoomFrame zoomFrame(const PixelRect& from, const PixelRect& to, double eased) {
    // The target's width and height must be above 0. From 100 x 100 to 800 x 400 the ratios are
    // 0.125 and 0.25, so the first picture is 100 x 50.
    const double startScale = std::clamp(std::min(static_cast<double>(from.width) / to.width,
                                                  static_cast<double>(from.height) / to.height),
                                         0.05, 1.0);
    const double k = startScale + (1 - startScale) * eased;
    const double fromCx = from.x + from.width / 2.0;
    const double fromCy = from.y + from.height / 2.0;
    const double toCx = to.x + to.width / 2.0;
    const double toCy = to.y + to.height / 2.0;
    const double cx = fromCx + (toCx - fromCx) * eased;
    const double cy = fromCy + (toCy - fromCy) * eased;

    ZoomFrame frame;
    frame.destination.width = static_cast<int>(std::lround(to.width * k));
    frame.destination.height = static_cast<int>(std::lround(to.height * k));
    frame.destination.x = static_cast<int>(std::lround(cx - to.width * k / 2));
    frame.destination.y = static_cast<int>(std::lround(cy - to.height * k / 2));
    frame.opacity = static_cast<int>(std::lround(eased * 255));
    return frame;
}

}  // namespace ui
