#pragma once

#include <wx/string.h>

class wxWindow;

namespace gallery {

// Copies what the window shows on screen into a PNG file; false when nothing could be
// captured or written.
bool saveWindowSnapshot(wxWindow& window, const wxString& path);

}  // namespace gallery
