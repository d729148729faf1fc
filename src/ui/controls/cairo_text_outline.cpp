/*
 * Lets Pango lay a text out as a Cairo path, copies that path and converts it into outline items,
 * shifted so that their bounds start at (0, 0). The smart pointers free the layout and the path
 * copy on every way out.
 */
#include "ui/controls/cairo_text_outline.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "logging/logger.h"

namespace ui {

namespace {

struct PathDeleter {
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};
struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// Turns the elements of a Cairo path into outline items.
std::vector<OutlineItem> itemsOf(const cairo_path_t& path) {
    std::vector<OutlineItem> items;
    // Each element is a header followed by its points, and header.length counts both, so this
    // steps from header to header: a curve takes 4 entries.
    for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
        const cairo_path_data_t* element = &path.data[i];
        switch (element->header.type) {
            case CAIRO_PATH_MOVE_TO:
                items.push_back({element[1].point.x, element[1].point.y, OutlineKind::Move, false});
                break;
            case CAIRO_PATH_LINE_TO:
                items.push_back({element[1].point.x, element[1].point.y, OutlineKind::Line, false});
                break;
            case CAIRO_PATH_CURVE_TO:
                // One curve becomes three items in a row: two control points, then the end point.
                for (int k = 1; k <= 3; ++k) items.push_back({element[k].point.x, element[k].point.y, OutlineKind::Curve, false});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                // Closing has no point of its own, so it is recorded on the last item added.
                if (!items.empty()) items.back().closesFigure = true;
                break;
        }
    }
    return items;
}

}  // namespace

std::optional<TextOutline> buildCairoTextOutline(cairo_t* cairo, const PangoFontDescription* font,
                                                 const std::string& text) {
    if (cairo == nullptr || font == nullptr) return std::nullopt;
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cairo));
    pango_layout_set_font_description(layout.get(), font);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));

    cairo_save(cairo);
    // Without a current point the layout's top-left lands at (0, 0).
    cairo_new_path(cairo);
    pango_cairo_layout_path(cairo, layout.get());
    std::unique_ptr<cairo_path_t, PathDeleter> path(cairo_copy_path(cairo));
    // cairo_restore does not bring back or clear the path, so it is emptied by hand.
    cairo_new_path(cairo);
    cairo_restore(cairo);

    // cairo_copy_path reports a failure through the status of the path it returns, so a non-null
    // pointer alone proves nothing.
    if (!path || path->status != CAIRO_STATUS_SUCCESS) {
        log(LogLevel::Error, "The outline of '%s' could not be read: %s", text.c_str(),
            cairo_status_to_string(path ? path->status : CAIRO_STATUS_NO_MEMORY));
        return std::nullopt;
    }
    TextOutline outline;
    outline.items = itemsOf(*path);
    // A text of spaces ends here, before the bounds below could keep their extreme start values.
    if (outline.items.empty()) return std::nullopt;

    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    // Control points count too, so the box encloses every curve but may be a little larger than
    // the ink.
    for (const auto& item : outline.items) {
        left = std::min(left, item.x);
        top = std::min(top, item.y);
        right = std::max(right, item.x);
        bottom = std::max(bottom, item.y);
    }
    for (auto& item : outline.items) {
        item.x -= left;
        item.y -= top;
    }
    // Rounded up to hold the last partial pixel: x from 1.5 to 11.7 gives width 11.
    outline.width = static_cast<int>(std::ceil(right - left));
    outline.height = static_cast<int>(std::ceil(bottom - top));
    return outline;
}

}  // namespace ui
