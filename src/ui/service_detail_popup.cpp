/*
 * Shows one service's card, range buttons and statistics table in a popup that zooms out of an
 * anchor window and back into it. The constructor builds the card, the button row and an empty
 * table panel; setDetails fills the table, and showAnchored places the popup and starts the
 * opening run. Button clicks go to the owner's callables, and the owner moves the mark itself
 * through markRange. Dismiss leaves the actual hiding to the closing run's callback, so OnDismiss
 * can come more than once for one showing.
 */
#include "ui/service_detail_popup.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <algorithm>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "i18n/translate.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/widget_paint.h"
#include "ui/metric_card.h"
#include "ui/popup_escape.h"
#include "ui/popup_focus.h"
#include "ui/popup_placement.h"

namespace ui {

namespace {

// Counts grid columns, not pairs, so it must stay even: labels take columns 0, 2 and 4, values 1,
// 3 and 5.
constexpr int kColumns = 6;

wxFont tableFont(wxFontWeight weight) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(8);
    font.SetWeight(weight);
    return font;
}

PixelRect toPixelRect(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

ServiceDetailPopup::ServiceDetailPopup(wxWindow* parent, const wxString& title, int accentVariant)
    : wxPopupTransientWindow(parent, wxBORDER_NONE | wxPU_CONTAINS_CONTROLS) {
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    const appearance::Theme& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.Background());
    card_ = new MetricCard(this, title, accentVariant);
    card_->SetMinSize(wxSize(d(660), d(430)));
    details_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    details_->SetBackgroundColour(theme.Background());
    // Only texts: Tab would stop on it unseen.
    details_->DisableFocusFromKeyboard();
    // The table's simple border, drawn on the popup in the margin around it.
    Bind(wxEVT_PAINT, [this, d](wxPaintEvent&) {
        // wxWidgets needs the paint DC created in each paint handler, even when nothing is drawn,
        // so this comes before the early return.
        wxPaintDC dc(this);
        // Before the first setDetails there is no sizer, and after an empty list there are no
        // children; neither gets a frame.
        if (!details_->GetSizer() || details_->GetChildren().empty()) return;
        // The cast in d truncates, so a scale below 100% would give a width of 0 without the lower
        // limit.
        dc.SetPen(wxPen(edgeColour(), std::max(d(1), 1)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // GetRect is in the popup's own coordinates. The frame takes 6 of the 16 units of margin
        // around the panel, so it stays clear of the buttons above.
        dc.DrawRectangle(details_->GetRect().Inflate(d(6)));
    });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(card_, 1, wxEXPAND | wxALL, d(8));
    column->Add(buildRangeRow(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, d(16));
    column->Add(details_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, d(16));
    SetSizer(column);
    Fit();
    // DismissAndNotify also calls OnDismiss, so Escape reaches the close callback just as an
    // outside click does.
    dismissOnEscape(*this, [this] { DismissAndNotify(); });
    keepFocusWithinPopup(*this);
}

// The closing run's callback captures this, so the run must not outlive the popup.
ServiceDetailPopup::~ServiceDetailPopup() { transition_.stop(); }

wxSizer* ServiceDetailPopup::buildRangeRow() {
    const int gap = static_cast<int>(appearance::dip(this, 6));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (DetailRange range : kDetailRanges) {
        auto* button = new ThemedButton(this, wxID_ANY, wxString::FromUTF8(detailRangeLabel(range)));
        // The callable is looked up at the click, so the owner may set it after construction.
        button->Bind(wxEVT_BUTTON, [this, range](wxCommandEvent&) {
            if (rangeCallback_) rangeCallback_(range);
        });
        rangeButtons_.push_back(button);
        row->Add(button, 0, wxRIGHT, gap);
    }
    row->AddStretchSpacer(1);
    saveButton_ = new ThemedButton(this, wxID_ANY, wxString::FromUTF8(tr("Save as CSV...")));
    saveButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (saveCallback_) saveCallback_();
    });
    row->Add(saveButton_);
    // Has to follow the loop: markRange indexes rangeButtons_ by position in kDetailRanges.
    markRange(DetailRange::Recent);
    return row;
}

// The primary flag is the popup's only record of the chosen range; showAnchored reads it back to
// place the focus.
void ServiceDetailPopup::markRange(DetailRange range) {
    for (std::size_t i = 0; i < kDetailRanges.size(); ++i) rangeButtons_[i]->setPrimary(kDetailRanges[i] == range);
}

ThemedButton* ServiceDetailPopup::rangeButton(DetailRange range) const {
    for (std::size_t i = 0; i < kDetailRanges.size(); ++i)
        if (kDetailRanges[i] == range) return rangeButtons_[i];
    return nullptr;
}

void ServiceDetailPopup::setDetails(const std::vector<CardRow>& rows) {
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    const appearance::Theme& theme = appearance::themeForPainting();
    // Removes the old texts only; their sizer stays until SetSizer below replaces and deletes it.
    details_->DestroyChildren();
    auto* grid = new wxFlexGridSizer(kColumns, d(4), d(8));
    for (int valueColumn = 1; valueColumn < kColumns; valueColumn += 2) grid->AddGrowableCol(valueColumn, 1);
    for (const CardRow& row : rows) {
        auto* label = new wxStaticText(details_, wxID_ANY, wxString::FromUTF8(row.label));
        label->SetFont(tableFont(wxFONTWEIGHT_NORMAL));
        label->SetForegroundColour(theme.MutedText());
        auto* value = new wxStaticText(details_, wxID_ANY, wxString::FromUTF8(row.value));
        value->SetFont(tableFont(wxFONTWEIGHT_BOLD));
        value->SetForegroundColour(row.tone == CardRow::Tone::Danger    ? theme.Danger()
                                   : row.tone == CardRow::Tone::Warning ? theme.Warning()
                                                                        : theme.Text());
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    }
    details_->SetSizer(grid, true);
    Layout();
    Fit();
}

void ServiceDetailPopup::showAnchored(wxWindow* anchor) {
    if (!anchor) return;
    const PixelRect anchorRect = toPixelRect(anchor->GetScreenRect());
    const wxWindow* parent = anchor->GetParent();
    // Without a parent the anchor serves as its own reference.
    const PixelRect reference = parent ? toPixelRect(parent->GetScreenRect()) : anchorRect;
    const int displayIndex = wxDisplay::GetFromWindow(anchor);
    // An anchor that lies on no display falls back to display 0. The client area leaves out the
    // taskbar.
    const PixelRect display =
        toPixelRect(wxDisplay(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex)).GetClientArea());
    const wxSize size = GetSize();
    const PopupPlacement placement = placePopup(anchorRect, reference, size.x, size.y, display,
                                                static_cast<int>(appearance::dip(this, 8)));
    Move(placement.x, placement.y);
    // Kept for the closing run, which zooms back to this rectangle without needing the anchor
    // window again.
    anchor_ = anchorRect;
    notified_ = false;
    transition_.start(this, anchor_, false, nullptr);
    // The keyboard starts on the range shown.
    const auto shown = std::find_if(rangeButtons_.begin(), rangeButtons_.end(),
                                    [](const ThemedButton* button) { return button->isPrimary(); });
    Popup(shown != rangeButtons_.end() ? *shown : nullptr);
}

void ServiceDetailPopup::Dismiss() {
    // A second call during the closing run would restart it, since the window still counts as
    // shown until the base class hides it.
    if (!IsShown() || (transition_.isRunning() && transition_.isClosing())) return;
    transition_.start(this, anchor_, true, [this] { wxPopupTransientWindow::Dismiss(); });
}

void ServiceDetailPopup::OnDismiss() {
    // Clicks during the closing run come here again; the owner hears of it once.
    if (notified_) return;
    // Set before the call, so a dismissal from within the callback is not reported again.
    notified_ = true;
    if (closeCallback_) closeCallback_();
}

}  // namespace ui
