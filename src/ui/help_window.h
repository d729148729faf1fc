#pragma once

#include <string>

#include "ui/controls/themed_dialog.h"

class wxHtmlWindow;

namespace ui {

// The user guide: the help page of the interface language (English when there is
// none) in the colours of the current theme.
class HelpWindow : public ThemedDialog {
public:
    explicit HelpWindow(wxWindow* parent);
    // A help folder and language of the caller's choice.
    HelpWindow(wxWindow* parent, const std::string& helpFolder, const std::string& language);

    // Whether the page was read; only then does the window have contents.
    bool isLoaded() const { return loaded_; }
    // The page as shown, with the theme's colours filled in.
    const std::string& page() const { return page_; }
    wxHtmlWindow* htmlView() const { return html_; }

private:
    bool readPage(const std::string& file);
    void buildContents();

    wxHtmlWindow* html_ = nullptr;
    std::string template_;
    std::string page_;
    bool loaded_ = false;
};

}  // namespace ui
