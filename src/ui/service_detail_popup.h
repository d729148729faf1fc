#pragma once

#include <wx/popupwin.h>

#include <functional>
#include <vector>

#include "ui/chart_series.h"
#include "ui/controls/pixel_rect.h"
#include "ui/controls/zoom_transition.h"

class wxPanel;

namespace ui {

class MetricCard;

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
    // Runs when the user dismisses the popup, not when the program does.
    void setCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }
    void showAnchored(wxWindow* anchor);

    void Dismiss() override;

    wxPanel* detailsPanel() const { return details_; }
    const WinZoomTransition& transition() const { return transition_; }
    const PixelRect& anchorRect() const { return anchor_; }

protected:
    void OnDismiss() override;

private:
    MetricCard* card_ = nullptr;
    wxPanel* details_ = nullptr;
    WinZoomTransition transition_;
    PixelRect anchor_;
    std::function<void()> closeCallback_;
    bool notified_ = false;
};

}  // namespace ui
