#include "window_snapshot.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include "logging/logger.h"

namespace gallery {

// Read back from the root window: that is what the X server shows, whatever the
// toolkit's own device contexts keep.
bool saveWindowSnapshot(wxWindow& window, const wxString& path) {
    const wxSize size = window.GetClientSize();
    const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pixels =
        size.x > 0 && size.y > 0 && root ? gdk_pixbuf_get_from_window(root, origin.x, origin.y, size.x, size.y)
                                         : nullptr;
    if (!pixels) {
        log(LogLevel::Error, "gallery: the screen could not be read for %s", path.utf8_str().data());
        return false;
    }
    GError* error = nullptr;
    const bool written = gdk_pixbuf_save(pixels, path.utf8_str().data(), "png", &error, nullptr);
    g_object_unref(pixels);
    if (!written) {
        log(LogLevel::Error, "gallery: %s could not be written: %s", path.utf8_str().data(),
            error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return false;
    }
    return true;
}

}  // namespace gallery
