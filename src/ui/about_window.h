#pragma once

#include <vector>

#include "ui/controls/themed_dialog.h"

class wxGenericHyperlinkCtrl;
class wxStaticText;

namespace ui {

class PulseLogo;
class ThemedButton;

// Presents the program: the animated logo, name, version, a tagline, a sentence about
// it and a link to the project website.
class AboutWindow : public ThemedDialog {
public:
    explicit AboutWindow(wxWindow* parent);

    PulseLogo* logo() const { return logo_; }
    wxStaticText* nameLabel() const { return name_; }
    wxStaticText* versionLabel() const { return version_; }
    const std::vector<wxStaticText*>& wrappedLabels() const { return wrapped_; }
    wxGenericHyperlinkCtrl* link() const { return link_; }

private:
    wxStaticText* wrappedLabel(const wxString& text);
    void applyTheme();

    PulseLogo* logo_ = nullptr;
    wxStaticText* name_ = nullptr;
    wxStaticText* version_ = nullptr;
    std::vector<wxStaticText*> wrapped_;
    wxGenericHyperlinkCtrl* link_ = nullptr;
    ThemedButton* close_ = nullptr;
};

}  // namespace ui
