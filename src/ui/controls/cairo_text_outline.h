#pragma once

#include <optional>
#include <string>

#include <cairo.h>
#include <pango/pango-font.h>

#include "ui/controls/text_outline.h"

namespace ui {

// The outline of a UTF-8 text laid out by Pango in the font, taken from a Cairo
// context; the context's current path is left empty. None when the path cannot be
// read or holds nothing.
std::optional<TextOutline> buildCairoTextOutline(cairo_t* cairo, const PangoFontDescription* font,
                                                 const std::string& text);

}  // namespace ui
