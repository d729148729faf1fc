#pragma once

#include <cstddef>

namespace ui {

// Page arithmetic of the card grid. Lengths are physical pixels.
struct CardPaging {
    int columns = 1;
    int minRows = 1;

    // Rows that fit a grid of `gridHeight` with cells `cellHeight` tall (never fewer
    // than the minimum), times the columns; never 0.
    std::size_t cardsPerPage(int gridHeight, int cellHeight) const;
    // The paging of a grid `gridWidth` wide: as many columns of `cellWidth` as fit,
    // at least one and at most `columns` (all of them while the grid has no width yet).
    CardPaging fittingWidth(int gridWidth, int cellWidth) const;
};

std::size_t pageCount(std::size_t cards, std::size_t perPage);
// The page kept when the count changes: the last page at most, 0 without cards.
std::size_t clampedPage(std::size_t page, std::size_t cards, std::size_t perPage);

// The cards shown on a page: [first, end).
struct PageSlice {
    std::size_t first = 0;
    std::size_t end = 0;
};
PageSlice pageSlice(std::size_t page, std::size_t cards, std::size_t perPage);

// After a resize the first card of the old page stays on the new one.
std::size_t pageAfterResize(std::size_t page, std::size_t oldPerPage, std::size_t newPerPage);

}  // namespace ui
