/*
 * Converts between a pointer's x and a slider value over a track inset at both ends; both
 * directions share one track length, so they invert each other up to rounding.
 */
#include "ui/controls/slider_mapping.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// At least 1, so a window narrower than its margins causes no division by zero.
int trackLength(int clientWidth, int margin) { return std::max(clientWidth - 2 * margin, 1); }

}  // namespace

int sliderValueAt(double x, int clientWidth, int maximum, int margin) {
    const double fraction = std::clamp((x - margin) / trackLength(clientWidth, margin), 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * std::max(1, maximum)));
}

double sliderThumbCentre(int value, int maximum, int clientWidth, int margin) {
    return static_cast<double>(value) / std::max(1, maximum) * trackLength(clientWidth, margin) + margin;
}

}  // namespace ui
