/*
 * Listens to GTK's visibility events on a top-level window and passes them on as covered or
 * uncovered, only when that state changes. The destructor disconnects the handler, so GTK does not
 * call into a destroyed object.
 */
#include "ui/controls/window_coverage.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace ui {
namespace {

gboolean onVisibility(GtkWidget*, GdkEventVisibility* event, gpointer data) {
    static_cast<WindowCoverage*>(data)->noteVisibility(event->state == GDK_VISIBILITY_FULLY_OBSCURED);
    // FALSE lets the event go on to other handlers.
    return FALSE;
}

}  // namespace

WindowCoverage::WindowCoverage(wxWindow& topLevel, Changed changed) : changed_(std::move(changed)) {
    auto* widget = static_cast<GtkWidget*>(topLevel.GetHandle());
    if (!widget) return;
    // X tells of visibility only to windows that ask for it, before or after realising.
    gtk_widget_add_events(widget, GDK_VISIBILITY_NOTIFY_MASK);
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_set_events(window, static_cast<GdkEventMask>(gdk_window_get_events(window) | GDK_VISIBILITY_NOTIFY_MASK));
    // A reference of its own keeps the widget valid for the disconnect in the destructor, even if
    // the window has gone first.
    widget_ = g_object_ref(widget);
    handler_ = g_signal_connect(widget, "visibility-notify-event", G_CALLBACK(onVisibility), this);
}

WindowCoverage::~WindowCoverage() {
    if (!widget_) return;
    g_signal_handler_disconnect(widget_, handler_);
    g_object_unref(widget_);
}

void WindowCoverage::noteVisibility(bool covered) {
    if (covered == covered_) return;
    // Stored before the call, so covered() already gives the new state inside the callback.
    covered_ = covered;
    if (changed_) changed_(covered);
}

}  // namespace ui
