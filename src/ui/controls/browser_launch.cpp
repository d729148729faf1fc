/*
 * Hands an address to the desktop's browser with wx logging muted.
 */
#include "ui/controls/browser_launch.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace ui {

bool openInDefaultBrowser(const wxString& address) {
    const wxLogNull quiet;
    return wxLaunchDefaultBrowser(address);
}

}  // namespace ui
