// Buttons in every state, and the check boxes and radio buttons.
#include <wx/brush.h>
#include <wx/graphics.h>

#include "appearance/theme_registry.h"
#include "gallery_page.h"
#include "sheet_frame.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/toggle_painting.h"

namespace {

// One specimen of the button row. Focus sits beside the state rather than in it, because
// `ui::ButtonPicture` takes it as a field of its own.
struct ButtonVariant {
    const char* caption;
    ui::ButtonState state;
    bool focused;
};

// Adds one button in five states. The section was made with the default of five specimens to a
// row, so each call fills exactly one row of its grid; a sixth variant would wrap and break that
// alignment. `primary` goes first into every state, so the same table serves both kinds of button.
void addButtonRow(gallery::SheetFrame& sheet, wxPanel* section, bool primary, const wxString& label) {
    const ButtonVariant variants[] = {
        {"idle", {primary, false, false, true}, false},
        {"hovered", {primary, true, false, true}, false},
        {"pressed", {primary, true, true, true}, false},
        {"focused", {primary, false, false, true}, true},
        {"disabled", {primary, false, false, false}, false},
    };
    for (const ButtonVariant& variant : variants) {
        // The drawing runs on each later paint, long after this function has returned. `label` and
        // `variant` are therefore captured by value; a reference to `variants` would dangle.
        auto* specimen = new gallery::PictureSpecimen(
            section, wxSize(104, 30), [section, label, variant](wxGraphicsContext& gc, const wxSize& size, double scale) {
                ui::ButtonPicture picture;
                picture.size = size;
                picture.scale = scale;
                picture.label = label;
                // Font and base colour are read from the section at paint time, so the picture
                // matches the panel it lies on.
                picture.font = section->GetFont();
                picture.base = section->GetBackgroundColour();
                picture.state = variant.state;
                picture.focused = variant.focused;
                ui::drawThemedButton(gc, picture);
            });
        sheet.addSpecimen(section, specimen, wxString(primary ? "primary, " : "") + variant.caption);
    }
}

// A toggle drawn as unset but hovered. The last two values of the picture are those two flags,
// fixed here, so no pointer event is needed to show the state.
wxWindow* hoveredToggle(wxPanel* section, const wxString& label, bool radio) {
    return new gallery::PictureSpecimen(
        section, wxSize(130, 20), [section, label, radio](wxGraphicsContext& gc, const wxSize& size, double scale) {
            const ui::TogglePicture picture{size, scale, label, section->GetFont(), false, true};
            if (radio) ui::drawThemedRadioButton(gc, picture);
            else ui::drawThemedCheckBox(gc, picture);
        });
}

wxTopLevelWindow* createButtonsPage() {
    const appearance::Theme& theme = appearance::themeForPainting();
    auto* sheet = new gallery::SheetFrame("Buttons and toggles");

    wxPanel* buttons = sheet->addSection("Buttons", theme.DialogBackground());
    addButtonRow(*sheet, buttons, false, "Cancel");
    addButtonRow(*sheet, buttons, true, "Save");

    wxPanel* checks = sheet->addSection("Check boxes", theme.Surface(), 3);
    sheet->addSpecimen(checks, new ui::ThemedCheckBox(checks, "Bloom"), "unchecked");
    sheet->addSpecimen(checks, hoveredToggle(checks, "Bloom", false), "unchecked, hovered");
    auto* checked = new ui::ThemedCheckBox(checks, "Bold borders");
    checked->setValue(true);
    sheet->addSpecimen(checks, checked, "checked");

    wxPanel* radios = sheet->addSection("Radio buttons", theme.Surface(), 3);
    auto* selected = new ui::ThemedRadioButton(radios, "Every 30 s", 1);
    selected->setValue(true);
    sheet->addSpecimen(radios, selected, "selected");
    sheet->addSpecimen(radios, new ui::ThemedRadioButton(radios, "Every 60 s", 1), "not selected");
    sheet->addSpecimen(radios, hoveredToggle(radios, "Every 300 s", true), "not selected, hovered");

    // Sizes the frame to its contents, so it has to follow the last specimen.
    sheet->finish();
    return sheet;
}

// Its constructor adds the page before `main` starts. The unnamed namespace lets other page files
// use the name `page` too.
const gallery::PageRegistration page("buttons", &createButtonsPage);

}  // namespace
