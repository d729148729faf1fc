// A multi-line wxTextCtrl on GTK is a GtkTextView inside a GtkScrolledWindow.
#include "ui/log_text_view.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace ui {

namespace {

constexpr const char* kTopMark = "skerrywatch-top-line";

GtkTextView* textViewOf(wxTextCtrl& text) {
    auto* widget = static_cast<GtkWidget*>(text.GetHandle());
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return nullptr;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    return child && GTK_IS_TEXT_VIEW(child) ? GTK_TEXT_VIEW(child) : nullptr;
}

}  // namespace

void hideOwnVerticalScrollBar(wxTextCtrl& text) {
    auto* widget = static_cast<GtkWidget*>(text.GetHandle());
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget)) return;
    // External: no bar of its own, yet the view keeps its size and stays scrollable.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_AUTOMATIC, GTK_POLICY_EXTERNAL);
}

void appendText(wxTextCtrl& text, const std::string& utf8) {
    GtkTextView* view = textViewOf(text);
    if (!view) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    if (g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
        gtk_text_buffer_insert(buffer, &end, utf8.data(), static_cast<gint>(utf8.size()));
        return;
    }
    // The buffer takes UTF-8 only; other bytes are shown as Latin-1 rather than lost.
    gchar* converted = g_convert(utf8.data(), static_cast<gssize>(utf8.size()), "UTF-8", "ISO-8859-1", nullptr,
                                 nullptr, nullptr);
    if (converted) gtk_text_buffer_insert(buffer, &end, converted, -1);
    g_free(converted);
}

void replaceLeadingLines(wxTextCtrl& text, int lines, const std::string& utf8) {
    GtkTextView* view = textViewOf(text);
    if (!view || lines < 1) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_get_iter_at_line(buffer, &end, lines);
    gtk_text_buffer_delete(buffer, &start, &end);
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_insert(buffer, &start, utf8.data(), static_cast<gint>(utf8.size()));
}

int firstVisibleLine(wxTextCtrl& text) {
    GtkTextView* view = textViewOf(text);
    if (!view) return 0;
    GdkRectangle visible{};
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter iter;
    int lineTop = 0;
    gtk_text_view_get_line_at_y(view, &iter, visible.y, &lineTop);
    return gtk_text_iter_get_line(&iter);
}

void scrollLineToTop(wxTextCtrl& text, int line) {
    GtkTextView* view = textViewOf(text);
    if (!view) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_line(buffer, &iter, line);
    GtkTextMark* mark = gtk_text_buffer_get_mark(buffer, kTopMark);
    if (mark) gtk_text_buffer_move_mark(buffer, mark, &iter);
    else mark = gtk_text_buffer_create_mark(buffer, kTopMark, &iter, TRUE);
    // A mark waits for the layout, which a large append leaves to be done later.
    gtk_text_view_scroll_to_mark(view, mark, 0.0, TRUE, 0.0, 0.0);
}

}  // namespace ui
