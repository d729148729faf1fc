/*
 * Divides a sidebar row's width among margin, glyph, gap, label and chevron, and picks a sidebar
 * width at which the labels fit. The three row functions use the same spacings, so a change in one
 * has to be made in the others.
 */
#include "ui/controls/sidebar_layout.h"

#include <algorithm>

namespace ui {

namespace {

// Comes to 33 pixels at scale 1.
double chevronRoom(bool hasChevron, double scale) { return hasChevron ? (2 * 8.5 + 10 + 6) * scale : 0; }

}  // namespace

double sidebarContentLeft(int clientWidth, int glyphWidth, int labelWidth, bool hasChevron, double scale) {
    const double d = 10 * scale;
    const double e = 6 * scale;
    // At scale 1, width 200, glyph 12 and label 60 start at 61 without a chevron and at 44.5 with
    // one; a tight row falls back to the left margin.
    return std::max(d, (clientWidth - chevronRoom(hasChevron, scale) - (glyphWidth + e + labelWidth)) / 2);
}

double sidebarLabelRoom(int clientWidth, int glyphWidth, bool hasChevron, double scale) {
    const double d = 10 * scale;
    const double e = 6 * scale;
    // The chevron's room carries its own spacing; without one the right margin is d.
    const double right = hasChevron ? chevronRoom(true, scale) : d;
    return std::max(0.0, clientWidth - d - glyphWidth - e - right);
}

double sidebarNaturalWidth(int glyphWidth, int labelWidth, bool hasChevron, double scale) {
    const double d = 10 * scale;
    const double e = 6 * scale;
    // The counterpart of sidebarLabelRoom: a row this wide has exactly labelWidth left for its
    // label.
    return d + glyphWidth + e + labelWidth + (hasChevron ? chevronRoom(true, scale) : d);
}

SidebarWidths sidebarWidthsFor(int baseWidth, int fullRowNatural, int firstNatural, int secondNatural,
                               int separatorWidth) {
    SidebarWidths widths;
    widths.sidebar = std::max(baseWidth, fullRowNatural);
    const int halves = (widths.sidebar - separatorWidth) / 2;
    // While both fit into equal halves, the minimums keep their defaults. With base 200, separator
    // 1 and naturals 110 and 80, a half is 99, so both minimums are set, yet the sidebar stays at
    // 200 because 191 suffices.
    if (firstNatural <= halves && secondNatural <= halves) return widths;
    widths.firstMinimum = firstNatural;
    widths.secondMinimum = secondNatural;
    widths.sidebar = std::max(widths.sidebar, firstNatural + separatorWidth + secondNatural);
    return widths;
}

}  // namespace ui
