/*
 * Builds the sheets that gallery pages fill with specimens, and the panel that paints a specimen
 * through a given function. The frame holds one canvas with a vertical sizer: the constructor puts
 * the title and theme name there, and each section adds a caption and a coloured panel with its
 * own grid. A map from panel to grid lets a later specimen find its place. Colours are taken from
 * the theme while the sheet is built, so the theme has to be chosen first. `finish` comes last,
 * because it fits the frame to everything added before.
 */
#include "sheet_frame.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>
#include <memory>

#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"

namespace gallery {
namespace {

// Rounds to the nearest pixel, where a plain cast would cut off: 20.7 becomes 21, not 20.
int dip(const wxWindow* window, double length) {
    return static_cast<int>(std::lround(appearance::dip(window, length)));
}

wxStaticText* label(wxWindow* parent, const wxString& text, const wxFont& font, const wxColour& colour) {
    auto* caption = new wxStaticText(parent, wxID_ANY, text);
    caption->SetFont(font);
    caption->SetForegroundColour(colour);
    return caption;
}

}  // namespace

// The canvas is a child of the frame and owns the column once the sizer is set, so neither pointer
// is deleted by hand. The frame has no border, leaving only the sheet itself.
SheetFrame::SheetFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxPoint(20, 20), wxDefaultSize, wxBORDER_NONE),
      canvas_(new wxPanel(this)),
      column_(new wxBoxSizer(wxVERTICAL)) {
    const appearance::Theme& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.Background());
    canvas_->SetBackgroundColour(theme.Background());
    auto* heading = label(canvas_, title, appearance::headlineFont(15, 700), theme.Text());
    column_->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, dip(this, 20));
    auto* themeName = label(canvas_, wxString::FromUTF8(theme.Name() + " theme"), GetFont(), theme.MutedText());
    column_->Add(themeName, 0, wxLEFT | wxRIGHT | wxBOTTOM, dip(this, 20));
    canvas_->SetSizer(column_);
}

wxPanel* SheetFrame::addSection(const wxString& caption, const wxColour& background, int perRow) {
    const appearance::Theme& theme = appearance::themeForPainting();
    auto* header = label(canvas_, caption.Upper(), appearance::headlineFont(8, 700), appearance::EffectiveAccent(0));
    column_->Add(header, 0, wxLEFT | wxRIGHT, dip(this, 20));
    auto* section = new wxPanel(canvas_);
    section->SetBackgroundColour(background);
    section->SetForegroundColour(theme.Text());
    // Only the number of columns is fixed, so rows appear as specimens arrive. The gaps are 8
    // between rows and 20 between columns.
    auto* grid = new wxFlexGridSizer(perRow, dip(this, 8), dip(this, 20));
    auto* padding = new wxBoxSizer(wxVERTICAL);
    padding->Add(grid, 0, wxALL, dip(this, 16));
    section->SetSizer(padding);
    column_->Add(section, 0, wxEXPAND | wxALL, dip(this, 20));
    // The returned panel is the key by which `addSpecimen` finds this grid.
    grids_[section] = grid;
    return section;
}

// `section` must come from `addSection` of the same sheet; for another panel `at` throws
// `std::out_of_range`. The specimen has to be a child of that section, since the section's sizer
// places it.
void SheetFrame::addSpecimen(wxPanel* section, wxWindow* specimen, const wxString& caption) {
    wxFlexGridSizer* grid = grids_.at(section);
    auto* cell = new wxBoxSizer(wxVERTICAL);
    cell->Add(specimen, 0, wxALIGN_LEFT);
    auto* text = label(section, caption, GetFont().Smaller(), appearance::themeForPainting().MutedText());
    cell->Add(text, 0, wxTOP | wxALIGN_LEFT, dip(this, 6));
    grid->Add(cell, 0, wxALIGN_TOP);
}

void SheetFrame::finish() {
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(canvas_, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);
}

// `dipSize` is unscaled and turned into pixels here: 104 by 30 at scale 1.5 becomes 156 by 45. The
// drawing function receives the size in pixels together with the scale.
PictureSpecimen::PictureSpecimen(wxWindow* parent, const wxSize& dipSize, Draw draw)
    : wxPanel(parent, wxID_ANY), draw_(std::move(draw)) {
    // Required by the buffered paint DC below: the handler paints the whole area itself, with no
    // separate erasing beforehand.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const double scale = appearance::dipScale(this);
    SetMinSize(wxSize(static_cast<int>(std::lround(dipSize.x * scale)),
                      static_cast<int>(std::lround(dipSize.y * scale))));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        // Filled with the section's colour first, so whatever the drawing leaves uncovered, such
        // as rounded corners, blends in.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        // Declared after `dc` and so destroyed before it, which finishes the drawing while the DC
        // still exists. If no context can be made, only the background is painted.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (gc) draw_(*gc, GetClientSize(), appearance::dipScale(this));
    });
}

}  // namespace gallery
