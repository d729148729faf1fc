#pragma once

#include <wx/gdicmn.h>
#include <wx/window.h>

#include <cstddef>
#include <vector>

// The order in which a reader meets the parts of a window: top to bottom and left to
// right, column by column where the layout has columns.
namespace visual_order {

// Indices of the rectangles in reading order. The rectangles are cut apart along the
// widest empty band between them, across (rows) or down (columns), again and again;
// overlapping ones go by their top, then their left edge.
std::vector<std::size_t> readingOrder(const std::vector<wxRect>& rects);

// The windows inside `top` that Tab can reach (shown, enabled, taking the focus from
// the keyboard), in reading order: each window's children are ordered among
// themselves, labels and other parts included, so that the groups of a dialog keep
// their places.
std::vector<wxWindow*> focusableInReadingOrder(wxWindow& top);

}  // namespace visual_order
