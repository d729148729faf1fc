#pragma once

namespace ui {

// Left edge of the glyph of a SidebarActionButton: glyph and label centred in the room
// the chevron leaves, never nearer than 10 s to the left edge.
double sidebarContentLeft(int clientWidth, int glyphWidth, int labelWidth, bool hasChevron, double scale);

// Widest label that fits beside the glyph, 10 s from the left edge and clear of the
// chevron's room (or 10 s from the right edge); a longer label is cut with an ellipsis.
double sidebarLabelRoom(int clientWidth, int glyphWidth, bool hasChevron, double scale);

// Width a SidebarActionButton needs to show its label whole: the label's room plus the
// label, so that sidebarLabelRoom of this width is the label's width.
double sidebarNaturalWidth(int glyphWidth, int labelWidth, bool hasChevron, double scale);

// Widths of the sidebar and of the two buttons sharing its bottom row. The row is split
// in halves while both labels fit in one; otherwise each button gets the width it needs
// and the sidebar grows beyond its base width when the two do not fit side by side.
struct SidebarWidths {
    int sidebar = 0;
    int firstMinimum = -1;  // -1: no minimum of its own, the halves rule
    int secondMinimum = -1;
};
SidebarWidths sidebarWidthsFor(int baseWidth, int fullRowNatural, int firstNatural, int secondNatural,
                               int separatorWidth);

}  // namespace ui
