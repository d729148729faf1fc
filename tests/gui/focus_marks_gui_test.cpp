#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

#include "appearance/theme_registry.h"
#include "themed_gui_environment.h"
#include "ui/controls/themed_check_box.h"
#include "ui/controls/themed_radio_button.h"
#include "ui/controls/toggle_look.h"
#include "ui/controls/window_picture.h"

// Check boxes and radio buttons from the keyboard: Space works them, and the focused
// one carries a mark.
namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

int distance(const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

class FocusMarks : public ::testing::Test {
protected:
    void SetUp() override {
        appearance::selectTheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "focus marks", wxPoint(40, 40), wxSize(420, 240));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(appearance::themeForPainting().Surface());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        box = new ui::ThemedCheckBox(panel, "Hide to the notification area");
        first = new ui::ThemedRadioButton(panel, "Once per outage", 1);
        second = new ui::ThemedRadioButton(panel, "Every time", 1);
        first->setValue(true);
        for (wxWindow* control : {static_cast<wxWindow*>(box), static_cast<wxWindow*>(first),
                                  static_cast<wxWindow*>(second)})
            sizer->Add(control, 0, wxALL, 8);
        panel->SetSizer(sizer);
        panel->Layout();
        frame->Show();
        frame->Raise();
        pumpUntil([this] { return frame->IsShownOnScreen(); });
        pump(150);
    }
    void TearDown() override {
        frame->Destroy();
        pump(30);
        appearance::selectTheme(0);
    }

    // Saved for a look when SW_SCREENSHOT_DIR names a folder.
    static void keep(const wxBitmap& picture, const std::string& name) {
        if (const char* folder = std::getenv("SW_SCREENSHOT_DIR"))
            picture.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name), wxBITMAP_TYPE_PNG);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    ui::ThemedCheckBox* box = nullptr;
    ui::ThemedRadioButton* first = nullptr;
    ui::ThemedRadioButton* second = nullptr;
    wxUIActionSimulator input;
};

TEST_F(FocusMarks, SpaceTogglesTheCheckBoxAndSelectsTheRadioButton) {
    int checks = 0;
    panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { ++checks; });
    box->SetFocus();
    pump(50);
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return box->GetValue(); }));
    EXPECT_EQ(checks, 1) << "the same event as a click";
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return !box->GetValue(); }));

    second->SetFocus();
    pump(50);
    input.Char(WXK_SPACE);
    ASSERT_TRUE(pumpUntil([&] { return second->GetValue(); }));
    EXPECT_FALSE(first->GetValue());
}

TEST_F(FocusMarks, TheFocusedToggleIsMarkedAndOnlyWhileFocused) {
    box->SetFocus();
    pump(100);
    const wxBitmap focused = ui::drawWindowPicture(*box);
    ASSERT_TRUE(focused.IsOk());
    keep(ui::drawWindowPicture(*panel), "focus-mark-check-box.png");
    second->SetFocus();
    pump(100);
    const wxBitmap unfocused = ui::drawWindowPicture(*box);
    ASSERT_TRUE(unfocused.IsOk());
    const wxImage a = focused.ConvertToImage();
    const wxImage b = unfocused.ConvertToImage();
    ASSERT_EQ(a.GetSize(), b.GetSize());
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            differing += distance(wxColour(a.GetRed(x, y), a.GetGreen(x, y), a.GetBlue(x, y)),
                                  wxColour(b.GetRed(x, y), b.GetGreen(x, y), b.GetBlue(x, y))) > 30;
    EXPECT_GT(differing, 40) << "a mark around the label";
}

TEST_F(FocusMarks, AnUncheckedBoxStandsOutInADarkTheme) {
    for (std::size_t theme = 0; theme < 5; ++theme) {
        appearance::selectTheme(static_cast<int>(theme));
        panel->SetBackgroundColour(appearance::themeForPainting().Surface());
        box->restyle();
        pump(80);
        const wxBitmap picture = ui::drawWindowPicture(*box);
        ASSERT_TRUE(picture.IsOk());
        if (theme == 1) keep(picture, "unchecked-check-box-blue.png");
        const wxImage image = picture.ConvertToImage();
        const ui::ToggleGeometry g = ui::toggleGeometry(box->GetClientSize().y, box->GetDPIScaleFactor());
        const int x = static_cast<int>(g.line / 2);
        const int y = static_cast<int>(g.top + g.box / 2);
        const wxColour outline(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        EXPECT_GE(distance(outline, appearance::themeForPainting().Surface()), 90) << "theme " << theme;
    }
}

}  // namespace
