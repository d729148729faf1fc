#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>

#include "ui/controls/page_indicator_layout.h"

namespace ui {

// A row of page dots with a text telling which items of how many are shown. A click on
// another page's dot calls the page callback with its index.
class PageIndicator : public wxPanel {
public:
    explicit PageIndicator(wxWindow* parent);
    ~PageIndicator() override;

    void setPages(std::uint64_t count, std::uint64_t current);
    void setRangeText(long long first, long long last, long long total);
    void setOnPage(std::function<void(std::uint64_t)> callback) { onPage_ = std::move(callback); }
    std::uint64_t pageCount() const { return pageCount_; }
    std::uint64_t currentPage() const { return currentPage_; }
    wxString text() const { return text_; }
    long long hoveredDot() const { return hoveredDot_; }

    // The dots' layout for the current size and text.
    PageIndicatorLayout layout() const;

private:
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    std::uint64_t pageCount_ = 0;
    std::uint64_t currentPage_ = 0;
    wxString text_;
    long long hoveredDot_ = -1;
    std::function<void(std::uint64_t)> onPage_;
};

}  // namespace ui
