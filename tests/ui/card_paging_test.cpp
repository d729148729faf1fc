/*
 * Checks how a grid of cards is split into pages, using plain numbers and no window. The grid's
 * size decides the columns and rows, which give the cards per page, and that count in turn drives
 * the number of pages, the slice shown and the page kept after a resize. Pages count from 0, and a
 * slice ends one past its last card.
 */
#include <gtest/gtest.h>

#include "ui/card_paging.h"
#include "ui/controls/page_indicator_layout.h"

namespace {

TEST(CardPaging, SevenCardsOnTwoRowsOfThree) {
    const ui::CardPaging paging{3, 2};
    const int cell = 189 + 8;
    // The spare 50 makes no third row: 444 / 197 gives 2 whole rows, times 3 columns is 6 cards.
    const std::size_t perPage = paging.cardsPerPage(2 * cell + 50, cell);
    ASSERT_EQ(perPage, 6u);
    EXPECT_EQ(ui::pageCount(7, perPage), 2u);
    const auto first = ui::pageSlice(0, 7, perPage);
    const auto second = ui::pageSlice(1, 7, perPage);
    EXPECT_EQ(first.end - first.first, 6u);
    EXPECT_EQ(second.end - second.first, 1u);
    // The text counts cards from 1, so only the start needs the + 1; the exclusive end, 6, is
    // already the number of the last card.
    EXPECT_EQ(ui::pageRangeText(static_cast<long long>(first.first + 1), static_cast<long long>(first.end), 7),
              "1-6/7");

    const std::size_t taller = paging.cardsPerPage(3 * cell, cell);
    EXPECT_EQ(taller, 9u);
    EXPECT_EQ(ui::pageCount(7, taller), 1u) << "three rows hold all seven";
}

TEST(CardPaging, NeverFewerThanTheMinimumRows) {
    const ui::CardPaging paging{3, 2};
    // A height of 10 holds no whole row, so the minimum of 2 rows applies. It also answers a cell
    // height of 0, by which nothing can be divided.
    EXPECT_EQ(paging.cardsPerPage(10, 197), 6u);
    EXPECT_EQ(paging.cardsPerPage(500, 0), 6u);
    EXPECT_EQ((ui::CardPaging{0, 0}).cardsPerPage(0, 100), 1u);
}

TEST(CardPaging, ANarrowGridDropsColumnsDownToOne) {
    const ui::CardPaging paging{3, 1};
    const int cell = 284 + 8;
    struct Case {
        int gridWidth;
        int columns;
    };
    // A column counts only when it fits whole: 876 holds three of 292, while 875 holds two.
    for (const Case& c : {Case{3 * cell + 40, 3}, Case{3 * cell, 3}, Case{3 * cell - 1, 2}, Case{2 * cell, 2},
                          Case{cell + 10, 1}, Case{cell / 2, 1}, Case{1, 1}})
        EXPECT_EQ(paging.fittingWidth(c.gridWidth, cell).columns, c.columns) << c.gridWidth;
    EXPECT_EQ((ui::CardPaging{3, 1}).fittingWidth(10 * cell, cell).columns, 3) << "never more than the most";
    EXPECT_EQ(paging.fittingWidth(0, cell).columns, 3) << "asked before the first layout";
    EXPECT_EQ(paging.fittingWidth(500, 0).columns, 3);
    const ui::CardPaging two = paging.fittingWidth(2 * cell, cell);
    EXPECT_EQ(two.cardsPerPage(2 * 197, 197), 4u) << "two rows of two";
}

TEST(CardPaging, PagesClampAndSurviveResizes) {
    EXPECT_EQ(ui::pageCount(0, 6), 0u);
    EXPECT_EQ(ui::pageCount(7, 0), 0u) << "asked before the first layout";
    EXPECT_EQ(ui::clampedPage(2, 7, 0), 0u);
    EXPECT_EQ(ui::clampedPage(5, 7, 6), 1u);
    EXPECT_EQ(ui::clampedPage(3, 0, 6), 0u);
    const auto beyond = ui::pageSlice(3, 7, 6);
    EXPECT_EQ(beyond.first, 7u) << "a page past the cards shows none";
    EXPECT_EQ(beyond.end, 7u);
    EXPECT_EQ(ui::pageAfterResize(2, 6, 9), 1u) << "card 12 is on the second page of nine";
    EXPECT_EQ(ui::pageAfterResize(1, 9, 6), 1u) << "card 9 is on the second page of six";
}

}  // namespace
