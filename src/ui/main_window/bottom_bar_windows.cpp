// The windows the bottom bar's round buttons open: the log, the help and the about
// window, each modal on the window the bar sits in.
#include <wx/filename.h>
#include <wx/utils.h>

#include "base/paths.h"
#include "logging/logger.h"
#include "ui/about_window.h"
#include "ui/controls/project_website.h"
#include "ui/help_window.h"
#include "ui/log_window.h"
#include "ui/main_window/bottom_bar.h"

namespace ui {
namespace {

// The online guide: the website without trailing slashes, then "/help".
wxString onlineHelpAddress() {
    wxString address = kProjectWebsite;
    while (address.EndsWith("/")) address.RemoveLast();
    return address + "/help";
}

}  // namespace

void BottomBar::openLog() {
    LogWindow window(wxGetTopLevelParent(this), wxString::FromUTF8(logFilePath()));
    window.ShowModal();
}

void BottomBar::openHelp() {
    {
        // Deleted as soon as it closes: a hidden window that lives on until the next idle
        // time makes the toolkit forget the frame size of windows of its kind.
        HelpWindow window(wxGetTopLevelParent(this));
        if (window.isLoaded()) {
            window.ShowModal();
            return;
        }
    }
    const std::string englishPage = helpPath("en.html");
    const wxString address = wxFileName::FileExists(wxString::FromUTF8(englishPage))
                                 ? wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(englishPage)))
                                 : onlineHelpAddress();
    if (!wxLaunchDefaultBrowser(address))
        log(LogLevel::Error, "Could not open the help page: %s", address.utf8_str().data());
}

void BottomBar::openAbout() {
    AboutWindow window(wxGetTopLevelParent(this));
    window.ShowModal();
}

}  // namespace ui
