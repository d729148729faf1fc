#pragma once

namespace ui {

// Left edge of the glyph of a SidebarActionButton: glyph and label centred in the room
// the chevron leaves, never nearer than 10 s to the left edge.
double sidebarContentLeft(int clientWidth, int glyphWidth, int labelWidth, bool hasChevron, double scale);

// Widest label that fits beside the glyph, 10 s from the left edge and clear of the
// chevron's room (or 10 s from the right edge); a longer label is cut with an ellipsis.
double sidebarLabelRoom(int clientWidth, int glyphWidth, bool hasChevron, double scale);

}  // namespace ui
