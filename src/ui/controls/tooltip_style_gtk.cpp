// Tooltips are GTK's own windows; a style provider for the whole screen reaches them.
#include "ui/controls/tooltip_style.h"

#include <gtk/gtk.h>

#include <string>

#include "appearance/colour_math.h"
#include "appearance/theme.h"
#include "logging/logger.h"
#include "ui/controls/css_colour.h"

namespace ui {

namespace {

// One provider for the process, reloaded with each theme.
GtkCssProvider* screenProvider() {
    // Created and registered on the first call, then kept for good, so later themes reload this
    // provider instead of stacking new ones. A screen must exist by then, or the provider would be
    // kept without being attached; applyTooltipStyle returns early for that reason.
    static GtkCssProvider* provider = [] {
        GtkCssProvider* created = gtk_css_provider_new();
        if (GdkScreen* screen = gdk_screen_get_default()) {
            gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(created),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        }
        return created;
    }();
    return provider;
}

}  // namespace

void applyTooltipStyle(const appearance::Theme& theme) {
    if (!gdk_screen_get_default()) return;
    const std::string border = cssColour(appearance::mixColour(theme.Field(), theme.MutedText(), 0.25));
    // The children are made transparent so that the tooltip's own background shows behind its
    // text.
    const std::string css =
        "tooltip, tooltip.background { background-color: " + cssColour(theme.Surface()) +
        "; background-image: none; border: 1px solid " + border + "; box-shadow: none; text-shadow: none; }\n"
        "tooltip * { background-color: transparent; color: " + cssColour(theme.Text()) + "; text-shadow: none; }\n";
    GError* error = nullptr;
    // A length of -1 means that the text ends at its null. Loading replaces the provider's earlier
    // rules, so nothing of the former theme remains.
    if (!gtk_css_provider_load_from_data(screenProvider(), css.c_str(), -1, &error)) {
        log(LogLevel::Error, "Tooltip style not applied: %s", error ? error->message : "unknown error");
        if (error) g_error_free(error);
    }
}

}  // namespace ui
