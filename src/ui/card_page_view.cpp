/*
 * Arranges the cards in a grid and shows one page of them at a time. setCards, setLeastCardHeight
 * and a resize of the grid panel recompute how many cards fit, then call layoutPage, which fills
 * the sizer, shows or hides the cards and brings the arrows and indicator up to date through
 * updatePager. page_, cardsPerPage_ and columns_ describe the layout last made, so onGridSize can
 * tell whether a new size changes it. The cards are child windows of the grid panel; the sizer
 * only positions them.
 */
#include "ui/card_page_view.h"

#include <wx/sizer.h>

#include <algorithm>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "ui/controls/page_indicator.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/metric_card.h"

namespace ui {
namespace {

constexpr int kCardBorder = 4;

}  // namespace

// A column or row count below 1 is raised to 1, as later code divides by the columns.
// updateMinSize reads the best sizes of the arrows and the indicator, so it has to run after they
// are created.
CardPageView::CardPageView(wxWindow* parent, int columns, int minRows, const wxSize& cardSize)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      paging_{std::max(columns, 1), std::max(minRows, 1)},
      cardSize_(cardSize) {
    gridPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                             "panel");
    grid_ = new wxGridSizer(paging_.minRows, paging_.columns, 0, 0);
    gridPanel_->SetSizer(grid_);
    prevButton_ = new PagerArrowButton(this, wxLEFT);
    nextButton_ = new PagerArrowButton(this, wxRIGHT);
    indicator_ = new PageIndicator(this);
    // page_ is unsigned: without the test, page 0 minus 1 would wrap to a huge number, which
    // goToPage would turn into the last page.
    prevButton_->setOnClick([this] { goToPage(page_ == 0 ? 0 : page_ - 1); });
    nextButton_->setOnClick([this] { goToPage(page_ + 1); });
    indicator_->setOnPage([this](std::uint64_t page) { goToPage(static_cast<std::size_t>(page)); });

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(prevButton_, 0, wxEXPAND);
    row->Add(gridPanel_, 1, wxEXPAND);
    row->Add(nextButton_, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(indicator_, 0, wxEXPAND);
    SetSizer(column);

    updateMinSize();
    gridPanel_->Bind(wxEVT_SIZE, &CardPageView::onGridSize, this);
    applyTheme();
    updatePager();
}

// leastCardHeight_ is already in physical pixels, so only the construction size is scaled.
int CardPageView::cardHeight() const {
    return std::max(static_cast<int>(appearance::dip(this, cardSize_.y)), leastCardHeight_);
}

void CardPageView::updateMinSize() {
    const int border = static_cast<int>(appearance::dip(this, kCardBorder));
    const int cardWidth = static_cast<int>(appearance::dip(this, cardSize_.x));
    // Narrower or lower, the grid shows fewer columns or rows; one card always fits.
    SetMinSize(wxSize((2 * border + cardWidth) + prevButton_->GetBestSize().x + nextButton_->GetBestSize().x,
                      (2 * border + cardHeight()) * paging_.minRows + indicator_->GetBestSize().y));
}

// Compares the effective heights, not the arguments: with cards built 100 pixels high, going from
// 0 to 80 changes nothing and returns false. The current page is kept, as far as it still exists.
bool CardPageView::setLeastCardHeight(int pixels) {
    const int before = cardHeight();
    leastCardHeight_ = pixels;
    if (cardHeight() == before) return false;
    updateMinSize();
    cardsPerPage_ = computeCardsPerPage();
    layoutPage();
    return true;
}

std::size_t CardPageView::pageCount() const { return ui::pageCount(cards_.size(), cardsPerPage_); }

// A cell is the card plus its border on both sides, matching the wxALL border that layoutPage
// adds.
CardPaging CardPageView::currentPaging() const {
    const int cellWidth = static_cast<int>(appearance::dip(this, cardSize_.x + 2 * kCardBorder));
    return paging_.fittingWidth(gridPanel_->GetClientSize().x, cellWidth);
}

std::size_t CardPageView::computeCardsPerPage() const {
    const int cell = cardHeight() + static_cast<int>(appearance::dip(this, 2 * kCardBorder));
    return currentPaging().cardsPerPage(gridPanel_->GetClientSize().y, cell);
}

// Cards from an earlier call are neither destroyed nor hidden here, so clearCards has to come
// first when there are any.
void CardPageView::setCards(const std::vector<MetricCard*>& cards) {
    cards_ = cards;
    page_ = 0;
    cardsPerPage_ = computeCardsPerPage();
    layoutPage();
}

void CardPageView::clearCards() {
    // Only the current page is in the sizer, so the cards are detached here and destroyed through
    // cards_, which also holds those of the other pages.
    grid_->Clear(false);
    for (MetricCard* card : cards_) card->Destroy();
    cards_.clear();
    page_ = 0;
    updatePager();
}

void CardPageView::applyTheme() {
    const appearance::Theme& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.Background());
    gridPanel_->SetBackgroundColour(theme.Background());
    Refresh();
    prevButton_->Refresh();
    nextButton_->Refresh();
    indicator_->Refresh();
}

void CardPageView::goToPage(std::size_t page) {
    // Without cards pageCount() is 0, and subtracting 1 below would wrap.
    if (cards_.empty()) return;
    const std::size_t target = std::min(page, pageCount() - 1);
    if (target == page_) return;
    page_ = target;
    layoutPage();
}

void CardPageView::layoutPage() {
    if (cardsPerPage_ == 0) cardsPerPage_ = computeCardsPerPage();
    page_ = clampedPage(page_, cards_.size(), cardsPerPage_);
    // Takes out the old page's cards but keeps the windows alive, before the grid gets its new
    // dimensions.
    grid_->Clear(false);
    columns_ = currentPaging().columns;
    grid_->SetCols(columns_);
    // cardsPerPage_ is whole rows times columns, so 6 cards in 3 columns give 2 rows. With the row
    // count fixed, the cards of a short last page stay as large as on a full one.
    grid_->SetRows(static_cast<int>(cardsPerPage_) / columns_);
    const PageSlice slice = pageSlice(page_, cards_.size(), cardsPerPage_);
    const int border = static_cast<int>(appearance::dip(this, kCardBorder));
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const bool shown = i >= slice.first && i < slice.end;
        // Cards off the page remain children of the panel, so they must be hidden or they would
        // stay visible at their old places.
        cards_[i]->Show(shown);
        if (shown) grid_->Add(cards_[i], 1, wxEXPAND | wxALL, border);
    }
    gridPanel_->Layout();
    updatePager();
}

void CardPageView::updatePager() {
    const std::size_t pages = pageCount();
    prevButton_->Enable(page_ != 0);
    nextButton_->Enable(page_ + 1 < pages);
    indicator_->setPages(pages, page_);
    const PageSlice slice = pageSlice(page_, cards_.size(), cardsPerPage_);
    // The slice is zero-based with an exclusive end, the text one-based and inclusive: cards [6,
    // 12) of 14 are passed as 7, 12 and 14.
    indicator_->setRangeText(static_cast<long long>(slice.first + 1), static_cast<long long>(slice.end),
                             static_cast<long long>(cards_.size()));
}

void CardPageView::onGridSize(wxSizeEvent& event) {
    // Lets the panel's own size handling run as well, which lays out the sizer.
    event.Skip();
    const std::size_t perPage = computeCardsPerPage();
    // The columns are compared too, because 2 rows of 3 and 3 rows of 2 hold the same number of
    // cards. When neither changed, the existing cells just stretch.
    if (perPage == cardsPerPage_ && currentPaging().columns == columns_) return;
    // Needs the old cardsPerPage_, so it has to come before the assignment below.
    page_ = pageAfterResize(page_, cardsPerPage_, perPage);
    cardsPerPage_ = perPage;
    layoutPage();
}

}  // namespace ui
