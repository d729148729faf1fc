/*
 * Builds the popup for theme, saturation, bloom and bold borders, and applies each choice at once.
 * The controls start from the current appearance values; their handlers write the new value to the
 * appearance settings and then call changed(), which informs the owner through onChange_. Picking
 * a theme also recolours the popup itself with applyColours. There is no confirming step, so
 * dismissing the popup keeps what was chosen.
 */
#include "ui/colors_popup.h"

#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_list_box.h"
#include "ui/controls/themed_slider.h"
#include "ui/controls/widget_paint.h"
#include "ui/dialog_parts.h"
#include "ui/popup_escape.h"
#include "ui/popup_focus.h"

namespace ui {
namespace {

constexpr int kVisibleThemeRows = 5;
// The list and the slider fit their contents; this keeps the slider long enough to aim at.
constexpr double kControlColumnWidth = 150;

}  // namespace

// wxPU_CONTAINS_CONTROLS lets the popup take the focus on Windows, which controls inside it need
// to work.
ColorsPopup::ColorsPopup(wxWindow* parent) : wxPopupTransientWindow(parent, wxBORDER_SIMPLE | wxPU_CONTAINS_CONTROLS) {
    content_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");

    themeList_ = new ThemedListBox(content_, kVisibleThemeRows);
    for (int index = 0; index < appearance::kThemeCount; ++index) {
        const appearance::Theme* theme = appearance::themeAt(index);
        // An index without a theme still gets an empty row, so that a row number is always the
        // theme index that setSelection and selectTheme use.
        themeList_->append(theme ? wxGetTranslation(wxString::FromUTF8(theme->Name())) : wxString());
    }
    themeList_->setSelection(appearance::currentThemeIndex());
    // Sets only the least width; the height stays the one the list chose for itself.
    themeList_->SetMinSize(wxSize(dipPixels(this, kControlColumnWidth), themeList_->GetMinSize().y));
    saturationSlider_ = new ThemedSlider(content_, appearance::saturationLevel(), appearance::kMaxSaturationLevel);
    bloomBox_ = new ThemedCheckBox(content_, _("Visual Bloom"));
    bloomBox_->setValue(appearance::bloom());
    boldBordersBox_ = new ThemedCheckBox(content_, _("Bold borders"));
    boldBordersBox_->setValue(appearance::boldBorders());

    const auto label = [this](const wxString& text) {
        auto* created = new wxStaticText(content_, wxID_ANY, text);
        // Remembered so that applyColours can recolour the labels after a change of theme.
        labels_.push_back(created);
        return created;
    };
    const int gap = dipPixels(this, 8);
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    grid->Add(label(_("Display")), 0, wxTOP, dipPixels(this, 4));
    grid->Add(themeList_, 1, wxEXPAND);
    grid->Add(label(_("Saturation")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(saturationSlider_, 1, wxEXPAND);
    // An empty label fills the first column, so the check box lands in the second, below the other
    // controls.
    grid->Add(label(wxString()));
    grid->Add(bloomBox_, 1, wxEXPAND);
    grid->Add(label(wxString()));
    grid->Add(boldBordersBox_, 1, wxEXPAND);

    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(grid, 1, wxEXPAND | wxALL, dipPixels(this, 12));
    content_->SetSizer(panelSizer);
    auto* popupSizer = new wxBoxSizer(wxVERTICAL);
    // The popup's own background shows as its border around the content.
    popupSizer->Add(content_, 1, wxEXPAND | wxALL, std::max(dipPixels(this, 1), 1));
    SetSizer(popupSizer);
    panelSizer->Fit(content_);
    popupSizer->Fit(this);
    applyColours();

    // The handlers are bound after the controls have received their starting values, so filling
    // them in does not run these handlers.
    themeList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        appearance::selectTheme(event.GetInt());
        changed();
        // Comes after selectTheme because it reads the colours of the theme in use. The other
        // handlers do not recolour the popup.
        applyColours();
    });
    saturationSlider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
        appearance::setSaturationLevel(event.GetInt());
        changed();
    });
    bloomBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        appearance::setBloom(event.GetInt() != 0);
        changed();
    });
    boldBordersBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        appearance::setBoldBorders(event.GetInt() != 0);
        changed();
    });
    // DismissAndNotify, unlike Dismiss, also calls OnDismiss, so the owner hears of a close by
    // Escape too.
    dismissOnEscape(*this, [this] { DismissAndNotify(); });
    keepFocusWithinPopup(*this);
}

ColorsPopup::~ColorsPopup() = default;

// Puts the popup's lower edge on the anchor's upper edge, with the left edges aligned: an anchor
// at y 900 and a popup 240 high give y 660. The height is the one that Fit set in the constructor.
// The zero size passed to Position makes wxWidgets place the popup at the point itself, without an
// offset.
void ColorsPopup::showAbove(wxWindow& anchor) {
    const wxPoint corner = anchor.GetScreenPosition();
    Position(wxPoint(corner.x, corner.y - GetSize().y), wxSize(0, 0));
    Popup();
}

// Called by wxWidgets when the popup is dismissed by the user or through DismissAndNotify. The
// callback is optional, like onChange_.
void ColorsPopup::OnDismiss() {
    if (onDismiss_) onDismiss_();
}

void ColorsPopup::changed() {
    if (onChange_) onChange_();
}

void ColorsPopup::applyColours() {
    const appearance::Theme& theme = appearance::themeForPainting();
    // Only the thin margin around content_ shows this colour, which makes it the border.
    SetBackgroundColour(edgeColour());
    content_->SetBackgroundColour(theme.Surface());
    content_->SetForegroundColour(theme.Text());
    for (wxStaticText* text : labels_) text->SetForegroundColour(theme.Text());
    themeList_->restyle();
    saturationSlider_->Refresh();
    bloomBox_->restyle();
    boldBordersBox_->restyle();
    Refresh();
}

}  // namespace ui
