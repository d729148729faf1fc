// GTK renders a widget tree into any Cairo surface on request, so the picture needs
// neither a compositor nor the window being visible on the screen.
#include "ui/controls/window_picture.h"

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/window.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "logging/logger.h"

namespace ui {

wxBitmap drawWindowPicture(wxWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    // GTK draws nothing for a widget that is not mapped, so this returns an invalid bitmap rather
    // than a blank picture that looks valid.
    if (!widget || !gtk_widget_get_realized(widget) || !gtk_widget_get_mapped(widget)) return {};
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width < 1 || height < 1) return {};

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo hands back an error surface, not null, so its status has to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        log(LogLevel::Warn, "no picture of a %dx%d window could be made", width, height);
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);

    // The false skips clearing the image, since the loop below writes every pixel.
    wxImage image(width, height, false);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y) {
        // Rows start stride bytes apart, which may be more than width * 4. Each pixel is an
        // integer in the machine's byte order, so the shifts give red, green and blue on any
        // platform: 0x00102030 becomes 0x10, 0x20, 0x30.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            *out++ = static_cast<unsigned char>((pixel >> 16) & 0xff);
            *out++ = static_cast<unsigned char>((pixel >> 8) & 0xff);
            *out++ = static_cast<unsigned char>(pixel & 0xff);
        }
    }
    cairo_surface_destroy(surface);
    return wxBitmap(image);
}

void letPointerPassThrough(wxWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (!widget) return;
    // Realising creates the GdkWindow that the shape is set on; a window not shown so far may have
    // none.
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow) return;
    // An empty region leaves no point that takes input. Passing null instead would remove the
    // input shape and bring the pointer events back.
    cairo_region_t* nothing = cairo_region_create();
    gdk_window_input_shape_combine_region(gdkWindow, nothing, 0, 0);
    cairo_region_destroy(nothing);
}



void limitWindowShape(wxWindow& window, const PixelRect& visible) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (!widget) return;
    gtk_widget_realize(widget);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow) return;
    // At least 1 by 1, so a frame rounded down to nothing still gives a shape that is not empty.
    const cairo_rectangle_int_t rect{visible.x, visible.y, std::max(visible.width, 1), std::max(visible.height, 1)};
    cairo_region_t* region = cairo_region_create_rectangle(&rect);
    gdk_window_shape_combine_region(gdkWindow, region, 0, 0);
    cairo_region_destroy(region);
}

}  // namespace ui
