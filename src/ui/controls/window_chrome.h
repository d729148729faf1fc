#pragma once

#include <wx/colour.h>

class wxTopLevelWindow;

namespace ui {

// Colours a window's title bar. GTK cannot colour it directly, so the dark flag becomes
// the toolkit's dark-theme preference and the decorations follow where the desktop
// supports it; the colours are kept for platforms that take them.
void applyTitleBarColours(wxTopLevelWindow& window, bool dark, const wxColour& caption, const wxColour& text,
                          const wxColour& border);

// Whether the toolkit currently prefers its dark theme.
bool titleBarPrefersDark();

}  // namespace ui
