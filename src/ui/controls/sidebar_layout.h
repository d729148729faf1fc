#pragma once

namespace ui {

// Left edge of the glyph of a SidebarActionButton: glyph and label centred in the room
// the chevron leaves, never nearer than 10 s to the left edge.
double sidebarContentLeft(int clientWidth, int glyphWidth, int labelWidth, bool hasChevron, double scale);

}  // namespace ui
