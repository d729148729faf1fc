// Separators, sliders and spin controls.
#include <wx/textctrl.h>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "gallery_page.h"
#include "sheet_frame.h"
#include "ui/controls/themed_separator.h"
#include "ui/controls/themed_slider.h"
#include "ui/controls/themed_spin_ctrl.h"
#include "widget_input.h"

namespace {

int dip(const wxWindow* window, int length) { return static_cast<int>(appearance::dip(window, length)); }

// The maximum is 11, so the page's values 0, 8 and 11 show both ends of the track and a point
// between them.
ui::ThemedSlider* saturationSlider(wxWindow* parent, int value) {
    auto* slider = new ui::ThemedSlider(parent, value, 11);
    slider->SetMinSize(wxSize(dip(slider, 180), dip(slider, 20)));
    return slider;
}

// Only the width is set. The height of -1 leaves it to the control's own best size.
ui::ThemedSpinCtrl* periodSpin(wxWindow* parent, int value) {
    auto* spin = new ui::ThemedSpinCtrl(parent, 600, 30, value);
    spin->SetMinSize(wxSize(dip(spin, 96), -1));
    return spin;
}

// The middle of the upper or lower arrow.
wxPoint arrowPoint(const wxWindow& spin, bool up) {
    // Aims 10 scaled units in from the right edge and at a quarter or three quarters of the
    // height: in a control 28 high, y is 7 for the upper arrow and 21 for the lower. The client
    // size has to be final, so call this after `finish`.
    const wxSize size = spin.GetClientSize();
    return wxPoint(size.x - dip(&spin, 10), up ? size.y / 4 : size.y * 3 / 4);
}

wxTopLevelWindow* createValueControlsPage() {
    const appearance::Theme& theme = appearance::themeForPainting();
    auto* sheet = new gallery::SheetFrame("Value controls");

    wxPanel* sliders = sheet->addSection("Sliders", theme.Surface(), 3);
    sheet->addSpecimen(sliders, saturationSlider(sliders, 0), "0 of 11");
    sheet->addSpecimen(sliders, saturationSlider(sliders, 8), "8 of 11");
    sheet->addSpecimen(sliders, saturationSlider(sliders, 11), "11 of 11");

    wxPanel* spins = sheet->addSection("Spin controls", theme.DialogBackground(), 5);
    sheet->addSpecimen(spins, periodSpin(spins, 60), "idle");
    auto* hovered = periodSpin(spins, 120);
    sheet->addSpecimen(spins, hovered, "upper arrow hovered");
    auto* pressed = periodSpin(spins, 301);
    sheet->addSpecimen(spins, pressed, "lower arrow pressed");
    auto* focused = periodSpin(spins, 300);
    sheet->addSpecimen(spins, focused, "focused");
    auto* disabled = periodSpin(spins, 600);
    // Disabled before the sheet is laid out; no event is needed to reach this state.
    disabled->Disable();
    sheet->addSpecimen(spins, disabled, "disabled");

    wxPanel* lines = sheet->addSection("Separators", theme.Background(), 2);
    auto* horizontal = new ui::ThemedSeparator(lines, wxHORIZONTAL);
    // A separator gets a length in its own direction only. Its thickness stays at the default, so
    // the control decides it.
    horizontal->SetMinSize(wxSize(dip(horizontal, 240), -1));
    sheet->addSpecimen(lines, horizontal, "horizontal");
    auto* vertical = new ui::ThemedSeparator(lines, wxVERTICAL);
    vertical->SetMinSize(wxSize(-1, dip(vertical, 40)));
    sheet->addSpecimen(lines, vertical, "vertical");

    // Gives the controls their sizes, which `arrowPoint` reads in the next two calls.
    sheet->finish();
    gallery::sendPointerMotion(*hovered, arrowPoint(*hovered, true));
    gallery::sendPressWhenShown(*pressed, arrowPoint(*pressed, false));
    // A window that is not on screen cannot hold the keyboard focus. The call is queued and runs
    // once the gallery has shown the sheet and dispatches events. Focus goes to the inner text
    // field, where typing takes place.
    focused->CallAfter([focused] { focused->textField()->SetFocus(); });
    return sheet;
}

const gallery::PageRegistration page("value-controls", &createValueControlsPage);

}  // namespace
