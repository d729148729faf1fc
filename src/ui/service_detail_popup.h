#pragma once

#include <wx/popupwin.h>

#include <functional>
#include <vector>

#include "ui/chart_series.h"
#include "ui/detail_range.h"
#include "ui/controls/pixel_rect.h"
#include "ui/controls/zoom_transition.h"

class wxWindow;
class wxSizer;

namespace ui {

class MetricCard;
class ThemedButton;

// The larger view of one service next to its card: a big metric card with the long
// chart and a table of statistics below it. It zooms out of the card, and back into
// it when dismissed; any click outside dismisses it.
class ServiceDetailPopup : public wxPopupTransientWindow {
public:
    ServiceDetailPopup(wxWindow* parent, const wxString& title, int accentVariant);
    ~ServiceDetailPopup() override;

    MetricCard* card() const { return card_; }
    // Three label/value pairs a line, in order; replaces the previous table.
    void setDetails(const std::vector<CardRow>& rows);
    // A row of range buttons under the card, the chosen one marked, and a button that
    // saves what is shown; each runs the owner's callable.
    void setRangeCallback(std::function<void(DetailRange)> callback) { rangeCallback_ = std::move(callback); }
    void setSaveCallback(std::function<void()> callback) { saveCallback_ = std::move(callback); }
    void markRange(DetailRange range);
    ThemedButton* rangeButton(DetailRange range) const;
    ThemedButton* saveButton() const { return saveButton_; }
    // Runs when the user dismisses the popup, not when the program does.
    void setCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }
    void showAnchored(wxWindow* anchor);

    void Dismiss() override;

    wxWindow* detailsPanel() const { return details_; }
    const WinZoomTransition& transition() const { return transition_; }
    const PixelRect& anchorRect() const { return anchor_; }

protected:
    void OnDismiss() override;

private:
    wxSizer* buildRangeRow();

    MetricCard* card_ = nullptr;
    std::vector<ThemedButton*> rangeButtons_;  // in the order of kDetailRanges
    ThemedButton* saveButton_ = nullptr;
    std::function<void(DetailRange)> rangeCallback_;
    std::function<void()> saveCallback_;
    wxWindow* details_ = nullptr;
    WinZoomTransition transition_;
    PixelRect anchor_;
    std::function<void()> closeCallback_;
    bool notified_ = false;
};

}  // namespace ui
