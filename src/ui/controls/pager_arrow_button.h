#pragma once

#include <wx/panel.h>

#include <functional>

namespace ui {

// A round previous or next button of the card pages; Space and Enter press it too.
class PagerArrowButton : public wxPanel {
public:
    // direction is wxLEFT or wxRIGHT.
    PagerArrowButton(wxWindow* parent, wxDirection direction);
    ~PagerArrowButton() override;

    void setOnClick(std::function<void()> callback) { onClick_ = std::move(callback); }
    bool isHovered() const { return hovered_; }
    bool Enable(bool enable = true) override;

private:
    void onPaint(wxPaintEvent& event);

    wxDirection direction_;
    bool hovered_ = false;
    std::function<void()> onClick_;
};

}  // namespace ui
