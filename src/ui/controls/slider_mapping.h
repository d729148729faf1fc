#pragma once

namespace ui {

// The value a ThemedSlider over 0..maximum takes for a pointer at x, with margin
// pixels kept free at both ends for the thumb. Halves round away from zero.
int sliderValueAt(double x, int clientWidth, int maximum, int margin);

// The x of the thumb's centre for a value.
double sliderThumbCentre(int value, int maximum, int clientWidth, int margin);

}  // namespace ui
