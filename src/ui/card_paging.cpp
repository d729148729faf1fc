/*
 * Does the page arithmetic of the card grid without touching any window. fittingWidth settles the
 * columns, cardsPerPage multiplies them by the rows that fit, and the remaining functions take
 * that number as perPage. A perPage of 0 gives no pages instead of a division by zero.
 */
#include "ui/card_paging.h"

#include <algorithm>

namespace ui {

std::size_t CardPaging::cardsPerPage(int gridHeight, int cellHeight) const {
    const int cols = std::max(columns, 1);
    const int rowsAtLeast = std::max(minRows, 1);
    if (cellHeight <= 0) return static_cast<std::size_t>(rowsAtLeast * cols);
    const int fitting = std::max(gridHeight, 0) / cellHeight;
    return static_cast<std::size_t>(std::max(rowsAtLeast, fitting) * cols);
}

CardPaging CardPaging::fittingWidth(int gridWidth, int cellWidth) const {
    const int most = std::max(columns, 1);
    // A grid not laid out yet has no width: it keeps every column, as it keeps the minimum rows.
    const int fitting = cellWidth <= 0 || gridWidth <= 0 ? most : gridWidth / cellWidth;
    return {std::clamp(fitting, 1, most), minRows};
}

std::size_t pageCount(std::size_t cards, std::size_t perPage) {
    if (perPage == 0) return 0;
    return (cards + perPage - 1) / perPage;
}

std::size_t clampedPage(std::size_t page, std::size_t cards, std::size_t perPage) {
    const std::size_t pages = pageCount(cards, perPage);
    return pages == 0 ? 0 : std::min(page, pages - 1);
}

// Both ends are capped at the card count: 14 cards at 6 per page give [12, 14) for page 2 and an
// empty slice beyond it.
PageSlice pageSlice(std::size_t page, std::size_t cards, std::size_t perPage) {
    const std::size_t first = std::min(page * perPage, cards);
    return {first, std::min(first + perPage, cards)};
}

// Page 2 at 6 per page starts with card 12, which at 4 per page is on page 3.
std::size_t pageAfterResize(std::size_t page, std::size_t oldPerPage, std::size_t newPerPage) {
    if (newPerPage == 0) return 0;
    return oldPerPage * page / newPerPage;
}

}  // namespace ui
