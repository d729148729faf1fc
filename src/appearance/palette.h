#pragma once

#include <wx/colour.h>

namespace appearance {

inline constexpr int kMaxSaturationLevel = 11;

// Process-wide modifiers read by every painter on the interface thread. Setting them
// notifies no one; windows pick them up on their next paint.
int saturationLevel();              // 0..11, initially 8
void setSaturationLevel(int level);  // clamped to 0..11
bool bloom();                        // glow effects, initially on
void setBloom(bool on);
bool boldBorders();                  // heavier card borders, initially on
void setBoldBorders(bool on);

// The current theme's accent toned by the saturation level: the only form in which
// painters use the accent.
wxColour EffectiveAccent(int variant = 0);

// Hands stored appearance settings to the palette at start-up: the theme index clamped
// to 0..4, the saturation only when it is 0 or more (a negative value keeps the
// palette's default), then bloom and bold borders. Needs an active registry.
void applyAppearanceSettings(int themeIndex, int saturation, bool bloomOn, bool boldBordersOn);

}  // namespace appearance
