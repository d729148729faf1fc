// The sidebar rows, the round buttons, the pager and the pulse logo.
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "gallery_page.h"
#include "sheet_frame.h"
#include "ui/controls/cairo_text_outline.h"
#include "ui/controls/circle_icon_button.h"
#include "ui/controls/page_indicator.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/controls/pulse_logo.h"
#include "ui/controls/pulse_logo_painter.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/word_mark_font.h"
#include "widget_input.h"

namespace {

int dip(const wxWindow* window, int length) { return static_cast<int>(appearance::dip(window, length)); }

// `glyph` is UTF-8 and converted explicitly, so symbols outside ASCII do not depend on the locale.
ui::SidebarActionButton* sidebarRow(wxWindow* parent, const char* glyph, const wxString& label, bool chevron) {
    auto* row = new ui::SidebarActionButton(parent, wxString::FromUTF8(glyph), label, chevron);
    row->SetMinSize(wxSize(dip(row, 220), dip(row, 44)));
    return row;
}

// `current` counts from 0, while `first` and `last` count entries from 1. With six entries to a
// page, 27 entries need five pages, and page 1 shows entries 7 to 12. The callers pass matching
// numbers; nothing is checked here.
ui::PageIndicator* indicator(wxWindow* parent, std::uint64_t pages, std::uint64_t current, long long first,
                             long long last, long long total) {
    auto* dots = new ui::PageIndicator(parent);
    dots->SetMinSize(wxSize(dip(dots, 300), dip(dots, 30)));
    dots->setPages(pages, current);
    dots->setRangeText(first, last, total);
    return dots;
}

// One still frame of the logo at a moment of its cycle.
wxWindow* logoMoment(wxWindow* parent, double seconds, bool hovered, bool bloom) {
    // The moment is a fixed number instead of a running clock, so each repaint gives the same
    // frame.
    return new gallery::PictureSpecimen(
        parent, wxSize(240, 74), [parent, seconds, hovered, bloom](wxGraphicsContext& gc, const wxSize& size, double scale) {
            const appearance::Theme& theme = appearance::themeForPainting();
            const wxFont font = ui::wordMarkFont(scale);
            // Built anew on each paint, because it needs the native context of that paint and a
            // font made for its scale. The cast expects a graphics context backed by Cairo.
            const auto outline = ui::buildCairoTextOutline(static_cast<cairo_t*>(gc.GetNativeContext()),
                                                           font.GetNativeFontInfo()->description, "QX");
            // The background comes from the parent panel, so the logo's edges match the section
            // around it.
            const ui::PulseFrame frame{size, scale, seconds, hovered, theme.IsDark(), bloom,
                                       parent->GetBackgroundColour(), appearance::EffectiveAccent()};
            ui::drawPulseLogo(gc, frame, outline, font);
        });
}

wxTopLevelWindow* createSidebarWidgetsPage() {
    const appearance::Theme& theme = appearance::themeForPainting();
    auto* sheet = new gallery::SheetFrame("Sidebar and pager widgets");

    wxPanel* logos = sheet->addSection("Pulse logo", theme.Chrome(), 3);
    // The real control, which animates by itself. The stills after it pin the time, so they can be
    // compared from one run to the next.
    auto* live = new ui::PulseLogo(logos);
    live->SetMinSize(wxSize(dip(live, 240), dip(live, 74)));
    sheet->addSpecimen(logos, live, "animated");
    sheet->addSpecimen(logos, logoMoment(logos, 0.0, false, true), "cycle start, full strength");
    // By its caption, 1.7 seconds is half a cycle. The next specimen uses the same moment with
    // hover on, so the pair differs in that one flag.
    sheet->addSpecimen(logos, logoMoment(logos, 1.7, false, true), "half a cycle, faint");
    sheet->addSpecimen(logos, logoMoment(logos, 1.7, true, true), "half a cycle, hovered");
    sheet->addSpecimen(logos, logoMoment(logos, 0.6, false, false), "bloom off");

    wxPanel* rows = sheet->addSection("Sidebar buttons", theme.Chrome(), 4);
    sheet->addSpecimen(rows, sidebarRow(rows, "+", "Add target", false), "idle");
    // Kept in a variable because the pointer event that makes it hovered can be sent only after
    // the layout.
    auto* hovered = sidebarRow(rows, "\u2699", "Settings", false);
    sheet->addSpecimen(rows, hovered, "hovered");
    sheet->addSpecimen(rows, sidebarRow(rows, "\u2756", "Colors", true), "chevron, closed");
    auto* active = sidebarRow(rows, "\u2756", "Colors", true);
    active->setActive(true);
    sheet->addSpecimen(rows, active, "chevron, open");

    // Seven columns hold the six specimens in a single row.
    wxPanel* round = sheet->addSection("Round buttons", theme.Background(), 7);
    sheet->addSpecimen(round, new ui::CircleIconButton(round, wxString::FromUTF8("\u2261"), "Log"), "log");
    sheet->addSpecimen(round, new ui::CircleIconButton(round, "?", "Help"), "help");
    auto* hoveredCircle = new ui::CircleIconButton(round, "i", "About");
    sheet->addSpecimen(round, hoveredCircle, "hovered");
    sheet->addSpecimen(round, new ui::PagerArrowButton(round, wxLEFT), "previous");
    auto* hoveredArrow = new ui::PagerArrowButton(round, wxRIGHT);
    sheet->addSpecimen(round, hoveredArrow, "next, hovered");
    auto* disabledArrow = new ui::PagerArrowButton(round, wxRIGHT);
    // Disabled through the ordinary window call, so the control shows its own disabled look.
    disabledArrow->Disable();
    sheet->addSpecimen(round, disabledArrow, "disabled");

    wxPanel* pages = sheet->addSection("Page indicators", theme.Background(), 2);
    sheet->addSpecimen(pages, indicator(pages, 5, 1, 7, 12, 27), "five pages, second shown");
    // Starts on page 0, so the dot that is hovered later, number 3, belongs to another page than
    // the current one.
    auto* hoveredDots = indicator(pages, 5, 0, 1, 6, 27);
    sheet->addSpecimen(pages, hoveredDots, "another page hovered");
    sheet->addSpecimen(pages, indicator(pages, 1, 0, 9, 9, 9), "one page: no dots");
    // Large numbers make the range text long. The new minimum size replaces the width of 300 set
    // by `indicator`, and being set before `finish`, it counts in the layout.
    auto* crowded = indicator(pages, 9, 8, 1000, 1005, 100000);
    crowded->SetMinSize(wxSize(dip(crowded, 420), dip(crowded, 30)));
    sheet->addSpecimen(pages, crowded, "dots moved left of a long text");

    // The hover events come after this call, when the controls have their final sizes. The
    // position of the dots in particular depends on the width of the indicator.
    sheet->finish();
    gallery::sendPointerEnter(*hovered);
    gallery::sendPointerEnter(*hoveredCircle);
    gallery::sendPointerEnter(*hoveredArrow);
    const auto dots = hoveredDots->layout();
    // Half a diameter to the right of the dot's left edge is its centre. Index 3 is the fourth
    // dot.
    gallery::sendPointerMotion(*hoveredDots, wxPoint(static_cast<int>(dots.dotLeft(3) + dots.dotDiameter() / 2), 15));
    return sheet;
}

const gallery::PageRegistration page("sidebar-widgets", &createSidebarWidgetsPage);

}  // namespace
