#pragma once

#include <wx/string.h>

namespace ui {

// Opens an address in the desktop's default browser; false when none could be started.
// The toolkit's own error box stays away: the caller logs the failure, and the user
// sees failures only through the program's log and dialogs.
bool openInDefaultBrowser(const wxString& address);

}  // namespace ui
