/*
 * Draws a line as a panel that is nothing but background colour, fixed in thickness and free in
 * length; the colour is copied from the theme at construction, so a theme change shows only after
 * restyle.
 */
#include "ui/controls/themed_separator.h"

#include <algorithm>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"

namespace ui {

ThemedSeparator::ThemedSeparator(wxWindow* parent, wxOrientation orientation)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "panel") {
    // A line only: Tab passes it by.
    m_container.DisableSelfFocus();
    // The cast cuts fractions off, and the lower bound keeps the line at least one pixel thick.
    const int thickness = std::max(1, static_cast<int>(appearance::dip(this, 1)));
    SetMinSize(orientation == wxVERTICAL ? wxSize(thickness, -1) : wxSize(-1, thickness));
    SetBackgroundColour(appearance::themeForPainting().Field());
}

ThemedSeparator::~ThemedSeparator() = default;

void ThemedSeparator::restyle() {
    SetBackgroundColour(appearance::themeForPainting().Field());
    Refresh();
}

}  // namespace ui
