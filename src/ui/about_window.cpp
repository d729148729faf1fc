/*
 * Builds the dialog that presents the program and colours it from the current theme. The
 * constructor creates the controls, stacks them in one centred column, applies the theme and only
 * then sizes and centres the window. The controls are children of the dialog, which destroys them,
 * so the member pointers own nothing.
 */
#include "ui/about_window.h"

#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "appearance/colour_math.h"
#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "ui/controls/project_website.h"
#include "ui/controls/pulse_logo.h"
#include "ui/controls/themed_button.h"

namespace ui {

namespace {

// In device-independent units; wrappedLabel scales it for the window.
constexpr int kWrapWidth = 360;

}  // namespace

AboutWindow::AboutWindow(wxWindow* parent)
    : ThemedDialog(parent, _("About Skerrywatch"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    // Scales a length for this window and drops the fraction, as sizers take whole pixels.
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    logo_ = new PulseLogo(this);
    name_ = new wxStaticText(this, wxID_ANY, _("Skerrywatch"));
    name_->SetFont(appearance::headlineFont(15, 700));
    version_ = new wxStaticText(this, wxID_ANY, _("VERSION ") + SKERRYWATCH_VERSION);
    version_->SetFont(appearance::headlineFont(8, 700));
    wxStaticText* tagline = wrappedLabel(_("Network Monitoring Made Easy"));
    wxStaticText* description = wrappedLabel(_("The fast and lightweight desktop application for network monitoring."));
    // The generic control draws with the colours it is given, which the native GTK link does not.
    link_ = new wxGenericHyperlinkCtrl(this, wxID_ANY, _("Visit Project Website"), kProjectWebsite, wxDefaultPosition,
                                       wxDefaultSize, wxHL_CONTEXTMENU | wxHL_ALIGN_CENTRE | wxBORDER_NONE);
    close_ = new ThemedButton(this, wxID_OK, _("Close"));
    // Button events travel up to the parent, so the dialog itself catches the one from close_ by
    // its id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_OK); }, wxID_OK);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(close_, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(logo_, 0, wxEXPAND);
    column->Add(name_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, d(12));
    column->Add(version_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, d(4));
    column->Add(tagline, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, d(10));
    column->Add(description, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, d(14));
    column->Add(link_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, d(16));
    column->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, d(18));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT, d(20));

    // Needs every control in place, since it uses the member pointers without checking them.
    applyTheme();
    SetSizer(outer);
    setDefaultButton(close_);
    // Fit takes its size from the sizer, so it follows SetSizer, and Centre needs the final size.
    Fit();
    Centre();
    // Some texts measure a little taller once the window is realised; fit again then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Lets other handlers of the show event run too.
        event.Skip();
        // The event also comes when the window is hidden. Fitting again is needed only when the
        // client area is lower than the content, say 400 pixels for 412.
        if (event.IsShown() && GetSizer() && GetClientSize().y < GetSizer()->GetMinSize().y) Fit();
    });
}

wxStaticText* AboutWindow::wrappedLabel(const wxString& text) {
    auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // Wrap breaks the text into lines at this width, so the label's size is settled before the
    // sizer measures it.
    label->Wrap(static_cast<int>(appearance::dip(this, kWrapWidth)));
    // Remembered so that applyTheme can give the label the theme's text colour.
    wrapped_.push_back(label);
    return label;
}

void AboutWindow::applyTheme() {
    applyChrome();
    const appearance::Theme& theme = appearance::themeForPainting();
    const wxColour accent = appearance::EffectiveAccent();
    name_->SetForegroundColour(accent);
    version_->SetForegroundColour(theme.MutedText());
    for (wxStaticText* label : wrapped_) label->SetForegroundColour(theme.Text());
    link_->SetNormalColour(accent);
    // The same as the normal colour, so the link looks no different after it was followed.
    link_->SetVisitedColour(accent);
    link_->SetHoverColour(appearance::mixColour(accent, theme.Text(), 0.35));
    link_->SetBackgroundColour(theme.DialogBackground());
    // The logo and the button are given no colours here, only a repaint.
    logo_->Refresh();
    close_->Refresh();
    Refresh();
}

}  // namespace ui
