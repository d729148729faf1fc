/*
 * Shows an HTML guide in a themed dialog. The constructor picks the file, readPage loads it into
 * template_, and after a successful read buildContents creates the controls, fills the colours
 * into page_ and displays it. After a failed read the dialog stays empty and html_ stays null, so
 * callers ask isLoaded before they use the view.
 */
#include "ui/help_window.h"

#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "base/paths.h"
#include "i18n/languages.h"
#include "logging/logger.h"
#include "ui/controls/themed_button.h"
#include "ui/help_page.h"

namespace ui {

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 620;

// Gives the colour as lower-case hex digits, so white becomes #ffffff.
std::string htmlColour(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).Lower().utf8_string(); }

// Cuts the file name and its slash off, so guide/en.html gives guide; helpPageFile adds a slash
// and a name again.
std::string shippedHelpFolder() {
    const std::string english = helpPath("en.html");
    return english.substr(0, english.find_last_of('/'));
}

}  // namespace

HelpWindow::HelpWindow(wxWindow* parent) : HelpWindow(parent, shippedHelpFolder(), currentLanguage()) {}

HelpWindow::HelpWindow(wxWindow* parent, const std::string& helpFolder, const std::string& language)
    : ThemedDialog(parent, _("Skerrywatch Help"),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER) {
    loaded_ = readPage(helpPageFile(helpFolder, language));
    if (loaded_) buildContents();
}

bool HelpWindow::readPage(const std::string& file) {
    const wxString path = wxString::FromUTF8(file);
    wxTextFile text;
    // wxTextFile reads with automatic detection: a byte-order mark, UTF-8, else the locale's encoding.
    if (!wxFileName::FileExists(path) || !text.Open(path)) {
        log(LogLevel::Warn, "The help page could not be read from %s", file.c_str());
        return false;
    }
    wxString joined;
    // Lines are joined by a bare newline whatever line ends the file has, with none after the last
    // line.
    for (std::size_t i = 0; i < text.GetLineCount(); ++i) {
        if (i > 0) joined += '\n';
        joined += text[i];
    }
    // Kept as UTF-8 because the placeholders are replaced in a byte string; SetPage below converts
    // the result back.
    template_ = joined.utf8_string();
    return true;
}

void HelpWindow::buildContents() {
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    html_ = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_NONE,
                             "htmlWindow");
    html_->SetBorders(d(14));
    // Addresses outside the guide open in the browser; anchors within it stay here.
    html_->Bind(wxEVT_HTML_LINK_CLICKED, [](wxHtmlLinkEvent& event) {
        const wxString address = event.GetLinkInfo().GetHref();
        if (address.StartsWith("http://") || address.StartsWith("https://") || address.StartsWith("mailto:")) {
            // Returning without Skip marks the click as handled, so the control does not try to
            // load the address into itself, even when no browser could be started.
            if (!wxLaunchDefaultBrowser(address))
                log(LogLevel::Warn, "Could not open the website: %s", address.utf8_str().data());
            return;
        }
        // Skipping hands the click back to the control, whose default is to follow the link in
        // this window.
        event.Skip();
    });
    auto* close = new ThemedButton(this, wxID_OK, _("Close"));
    // Bound on the dialog rather than the button, since button events travel up to the parent.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_OK); }, wxID_OK);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html_, 1, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, d(12));
    column->Add(close, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, d(12));
    SetSizer(column);

    applyChrome();
    const appearance::Theme& theme = appearance::themeForPainting();
    html_->SetBackgroundColour(theme.DialogBackground());
    // The colours are read once, here, so a window that is already open keeps them. template_
    // stays as read and page_ holds the filled copy.
    page_ = fillHelpTemplate(template_, HelpPageColours{htmlColour(theme.DialogBackground()),
                                                        htmlColour(theme.MutedText()),
                                                        htmlColour(appearance::EffectiveAccent()),
                                                        htmlColour(theme.Surface())});
    html_->SetPage(wxString::FromUTF8(page_));
    SetSize(wxSize(d(kWidth), d(kHeight)));
    setDefaultButton(close);
    Centre();
}

}  // namespace ui
