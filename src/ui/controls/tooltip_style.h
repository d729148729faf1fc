#pragma once

namespace appearance {
class Theme;
}

namespace ui {

// Gives every tooltip of the program the theme's colours instead of the desktop's
// black boxes; called again after each theme change.
void applyTooltipStyle(const appearance::Theme& theme);

}  // namespace ui
