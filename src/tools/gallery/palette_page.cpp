// The theme's colour roles, the accent at several saturation levels and the message
// icons with and without glow.
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/statbmp.h>

#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "gallery_page.h"
#include "sheet_frame.h"
#include "ui/controls/message_icon.h"

namespace {

// A rounded field of one colour. Both colours are copied into the drawing function, so a swatch
// keeps the colour it was built with even though the page changes the saturation level before
// anything is painted.
wxWindow* swatch(wxWindow* parent, const wxColour& colour) {
    const wxColour edge = appearance::themeForPainting().Field();
    return new gallery::PictureSpecimen(parent, wxSize(96, 36),
                                        [colour, edge](wxGraphicsContext& gc, const wxSize& size, double scale) {
                                            gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
                                            gc.SetBrush(wxBrush(colour));
                                            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(edge).Width(scale)));
                                            // The outline is centred on the path, so the rectangle
                                            // is moved in by half its width to keep the whole line
                                            // visible. At scale 2 in an area of 192 by 72, the
                                            // line is 2 wide and the rectangle runs from 1 to 191
                                            // and from 1 to 71.
                                            gc.DrawRoundedRectangle(scale / 2, scale / 2, size.x - scale,
                                                                    size.y - scale, 6 * scale);
                                        });
}

// Bloom is a program-wide setting. The bitmap is rendered at once, so the setting is changed just
// around that call and then put back for the specimens and pages that follow.
wxWindow* icon(wxWindow* parent, ui::MessageKind kind, bool glow, double scale) {
    const bool bloomBefore = appearance::bloom();
    appearance::setBloom(glow);
    const wxBitmap bitmap = ui::messageIconBitmap(kind, parent->GetBackgroundColour(), scale);
    appearance::setBloom(bloomBefore);
    return new wxStaticBitmap(parent, wxID_ANY, bitmap);
}

wxTopLevelWindow* createPalettePage() {
    const appearance::Theme& theme = appearance::themeForPainting();
    auto* sheet = new gallery::SheetFrame("Palette");

    wxPanel* roles = sheet->addSection("Roles", theme.Background(), 6);
    for (appearance::ThemeRole role : appearance::kAllThemeRoles) {
        // Left out here because the next section shows the accent on its own.
        if (role == appearance::ThemeRole::Accent) continue;
        sheet->addSpecimen(roles, swatch(roles, appearance::roleColour(theme, role)), appearance::roleName(role));
    }

    wxPanel* accents = sheet->addSection("Effective accent", theme.Background(), 6);
    // Remembered because the loop below changes the level for the whole program. The three
    // variants are built first, at the level in force.
    const int levelBefore = appearance::saturationLevel();
    for (int variant = 0; variant < 3; ++variant)
        sheet->addSpecimen(accents, swatch(accents, appearance::EffectiveAccent(variant)),
                           wxString::Format("variant %d, level %d", variant, levelBefore));
    for (int level : {0, 4, 11}) {
        appearance::setSaturationLevel(level);
        sheet->addSpecimen(accents, swatch(accents, appearance::EffectiveAccent(0)), wxString::Format("level %d", level));
    }
    // Restored before the next section is added: its caption is coloured with the effective accent
    // and would otherwise take on level 11.
    appearance::setSaturationLevel(levelBefore);

    const struct {
        ui::MessageKind kind;
        const char* name;
    } kinds[] = {{ui::MessageKind::Information, "information"},
                 {ui::MessageKind::Warning, "warning"},
                 {ui::MessageKind::Error, "error"},
                 {ui::MessageKind::Question, "question"}};
    wxPanel* icons = sheet->addSection("Message icons", theme.DialogBackground(), 4);
    // Four icons to a row give one row with glow and one without; the loop after this adds a third
    // row at double scale.
    for (bool glow : {true, false})
        for (const auto& kind : kinds)
            sheet->addSpecimen(icons, icon(icons, kind.kind, glow, 1.0),
                               wxString(kind.name) + (glow ? ", glow" : ", no glow"));
    for (const auto& kind : kinds)
        sheet->addSpecimen(icons, icon(icons, kind.kind, true, 2.0), wxString(kind.name) + ", 200 %");

    sheet->finish();
    return sheet;
}

const gallery::PageRegistration page("palette", &createPalettePage);

}  // namespace
