#pragma once

#include <wx/panel.h>

#include <vector>

#include "ui/card_paging.h"

class wxGridSizer;

namespace ui {

class MetricCard;
class PageIndicator;
class PagerArrowButton;

// The cards of the selected target in a grid of as many columns (up to `columns`)
// and rows as fit, one page at a time, with previous/next arrows and a page indicator.
class CardPageView : public wxPanel {
public:
    CardPageView(wxWindow* parent, int columns, int minRows, const wxSize& cardSize);

    // The parent of every card handed to setCards.
    wxPanel* gridPanel() const { return gridPanel_; }
    // Takes the cards (children of gridPanel) and shows the first page.
    void setCards(const std::vector<MetricCard*>& cards);
    // Destroys every card.
    void clearCards();
    void applyTheme();
    void goToPage(std::size_t page);
    // Cards are never made lower than `pixels` (nor than the size given at
    // construction); true when the view's least size changed.
    bool setLeastCardHeight(int pixels);

    const std::vector<MetricCard*>& cards() const { return cards_; }
    std::size_t page() const { return page_; }
    std::size_t cardsPerPage() const { return cardsPerPage_; }
    int columns() const { return columns_; }
    std::size_t pageCount() const;
    PagerArrowButton* previousButton() const { return prevButton_; }
    PagerArrowButton* nextButton() const { return nextButton_; }
    PageIndicator* indicator() const { return indicator_; }

private:
    CardPaging currentPaging() const;
    std::size_t computeCardsPerPage() const;
    int cardHeight() const;
    void updateMinSize();
    void layoutPage();
    void updatePager();
    void onGridSize(wxSizeEvent& event);

    CardPaging paging_;
    wxSize cardSize_;
    wxPanel* gridPanel_;
    wxGridSizer* grid_;
    PagerArrowButton* prevButton_;
    PagerArrowButton* nextButton_;
    PageIndicator* indicator_;
    std::vector<MetricCard*> cards_;
    std::size_t page_ = 0;
    std::size_t cardsPerPage_ = 0;
    int columns_ = 1;
    int leastCardHeight_ = 0;  // physical pixels; 0: the construction size only
};

}  // namespace ui
