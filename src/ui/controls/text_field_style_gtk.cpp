// GTK draws a focus frame around entries even without a border and paints the
// selection in its own theme colours; a style provider of the field's own replaces both.
#include "ui/controls/text_field_style.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include <string>

#include "logging/logger.h"
#include "ui/controls/css_colour.h"

namespace ui {

namespace {

constexpr const char* kProviderKey = "skerrywatch-field-style";

}  // namespace

void styleTextField(wxTextCtrl& field, const wxColour& selection, const wxColour& text) {
    auto* widget = static_cast<GtkWidget*>(field.GetHandle());
    if (widget == nullptr) return;
    const std::string css = "entry, entry:focus { border-style: none; box-shadow: none; outline-style: none; "
                            "background-image: none; caret-color: " + cssColour(text) + "; }\n"
                            "entry selection, entry selection:focus { background-color: " + cssColour(selection) +
                            "; color: " + cssColour(text) + "; }\n";
    GtkCssProvider* provider = gtk_css_provider_new();
    GError* error = nullptr;
    if (!gtk_css_provider_load_from_data(provider, css.c_str(), -1, &error)) {
        log(LogLevel::Error, "Text field style not applied: %s", error ? error->message : "unknown error");
        if (error) g_error_free(error);
        g_object_unref(provider);
        return;
    }
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    if (auto* previous = static_cast<GtkStyleProvider*>(g_object_get_data(reinterpret_cast<GObject*>(widget), kProviderKey))) {
        gtk_style_context_remove_provider(context, previous);
    }
    gtk_style_context_add_provider(context, reinterpret_cast<GtkStyleProvider*>(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    // The widget keeps the provider and drops it when it is destroyed or restyled.
    g_object_set_data_full(reinterpret_cast<GObject*>(widget), kProviderKey, provider, g_object_unref);
}

}  // namespace ui
