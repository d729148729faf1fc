#include "ui/controls/window_chrome.h"

#include <gtk/gtk.h>

namespace ui {

void applyTitleBarColours(wxTopLevelWindow&, bool dark, const wxColour&, const wxColour&, const wxColour&) {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    // Each set makes GTK reload its theme and restyle every widget, even when the value
    // stays the same; every dialog applies its chrome, so set it only when it changes.
    if (titleBarPrefersDark() == dark) return;
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

bool titleBarPrefersDark() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return false;
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark != FALSE;
}

}  // namespace ui
