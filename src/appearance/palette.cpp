/*
 * Keeps the appearance modifiers in plain globals without a lock and applies the saturation level
 * to the current theme's accent whenever a painter asks for it.
 */
#include "appearance/palette.h"

#include <algorithm>

#include "appearance/colour_math.h"
#include "appearance/theme_registry.h"

namespace appearance {
namespace {

int currentSaturationLevel = 8;
bool bloomEnabled = true;
bool boldBordersEnabled = true;

}  // namespace

int saturationLevel() { return currentSaturationLevel; }
void setSaturationLevel(int newLevel) { currentSaturationLevel = std::clamp(newLevel, 0, kMaxSaturationLevel); }
bool bloom() { return bloomEnabled; }
void setBloom(bool on) { bloomEnabled = on; }
bool boldBorders() { return boldBordersEnabled; }
void setBoldBorders(bool on) { boldBordersEnabled = on; }

wxColour EffectiveAccent(int variant) {
    // The cast keeps the division fractional: level 8 gives about 0.727, where whole numbers would
    // give 0 for each level below 11.
    return withSaturation(themeForPainting().Accent(variant),
                          currentSaturationLevel / static_cast<double>(kMaxSaturationLevel));
}

void applyAppearanceSettings(int themeIndex, int saturation, bool bloomOn, bool boldBordersOn) {
    selectTheme(std::clamp(themeIndex, 0, kThemeCount - 1));
    if (saturation >= 0) setSaturationLevel(saturation);
    setBloom(bloomOn);
    setBoldBorders(boldBordersOn);
}

}  // namespace appearance
