/*
 * Checks widget behaviour that depends on the desktop underneath: quick double clicks on the
 * sidebar controls and the host list, the pixel size of the word mark font, and what a failed
 * browser start writes to the toolkit's log. The double click tests share a frame and wait until
 * both releases have been handled. The font and browser tests use no window, but the browser test
 * changes state of the whole process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pango.h>
#include <wx/app.h>
#include <wx/fontutil.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/target.h"
#include "themed_gui_environment.h"
#include "ui/controls/browser_launch.h"
#include "ui/controls/cairo_text_outline.h"
#include "ui/controls/circle_icon_button.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/word_mark_font.h"
#include "ui/host_list_panel.h"

namespace {

using themed_gui::pumpUntil;

// A shown frame with a panel to put the widget under test on.
struct DesktopWidgets : ::testing::Test {
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxUIActionSimulator input;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "widgets", wxPoint(50, 50), wxSize(500, 400));
        // A frame stretches its only child over its client area. The panel takes that role, so
        // widgets placed on it keep the rectangle given to setRect().
        panel = new wxPanel(frame);
        ASSERT_TRUE(themed_gui::showAndWait(*frame)) << "the frame was never shown with the focus";
        ASSERT_TRUE(themed_gui::waitUntilLaidOut(*panel));
    }
    void TearDown() override { themed_gui::destroyAndWait(frame); }
    void setRect(wxWindow* window, const wxRect& rect) {
        window->SetSize(rect);
        EXPECT_TRUE(themed_gui::waitUntilLaidOut(*window)) << "the widget was never laid out";
    }
    // Both presses and both releases of the double click have been handled when this returns.
    void doubleClickAt(wxWindow* window, int x, int y) {
        themed_gui::moveTo(input, *window, wxPoint(x, y));
        const int released = counter.seen[wxEVT_LEFT_UP] + 2;
        input.MouseDblClick();
        EXPECT_TRUE(pumpUntil([&] { return counter.seen[wxEVT_LEFT_UP] >= released; })) << "the clicks did not arrive";
        wxTheApp->Yield(true);  // what the handlers queued
    }

    themed_gui::EventCounter counter;
};

// The toolkit reports the second press of a double click as wxEVT_LEFT_DCLICK instead of
// wxEVT_LEFT_DOWN. A control that handles only the latter would count one press here.
TEST_F(DesktopWidgets, AQuickDoubleClickIsTwoPressesOnTheSidebarButtons) {
    auto* row = new ui::SidebarActionButton(panel, "+", "Add target", false);
    setRect(row, {10, 10, 220, 44});
    auto* circle = new ui::CircleIconButton(panel, "?", "Help");
    setRect(circle, {10, 80, 26, 26});
    int rowPresses = 0;
    int circlePresses = 0;
    row->setOnClick([&] { ++rowPresses; });
    circle->setOnClick([&] { ++circlePresses; });
    doubleClickAt(row, 100, 22);
    doubleClickAt(circle, 13, 13);
    EXPECT_EQ(rowPresses, 2);
    EXPECT_EQ(circlePresses, 2);
}

TEST_F(DesktopWidgets, AQuickDoubleClickOnAHostListArrowScrollsTwice) {
    std::vector<Target> targets(30);
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i].hostname = "host-" + std::to_string(i);
    auto* list = new ui::HostListPanel(panel, targets);
    setRect(list, {10, 10, 220, 240});
    const auto g = list->geometry();
    const double step = g.arrowStep();
    // The down arrow takes the bottom arrowHeight() pixels, so half of that above the lower edge
    // is its middle. The check below confirms the hit before any click is sent.
    const int downArrowY = list->GetClientSize().y - g.arrowHeight() / 2;
    ASSERT_EQ(g.arrowAt(110, downArrowY), ui::HostListArrow::Down);
    const double before = list->scrollOffset();
    doubleClickAt(list, 110, downArrowY);
    // Each of the two presses scrolls one full step. The button is not held, so no repeat adds to
    // that.
    EXPECT_DOUBLE_EQ(list->scrollOffset(), before + 2 * step);
}

TEST(WordMarkFont, HasAnEmOf28PixelsAtEachScale) {
    for (double scale : {1.0, 1.5}) {
        const wxFont font = ui::wordMarkFont(scale);
        // The description belongs to the font, which has to stay alive while the description is in
        // use.
        const PangoFontDescription* description = font.GetNativeFontInfo()->description;
        EXPECT_TRUE(pango_font_description_get_size_is_absolute(description));
        // An absolute size is in device units, not points, so the screen resolution does not alter
        // it. At scale 1.5 the em is 42 px, stored as 42 times PANGO_SCALE.
        EXPECT_EQ(pango_font_description_get_size(description), std::lround(28 * scale) * PANGO_SCALE);
        EXPECT_EQ(pango_font_description_get_weight(description), PANGO_WEIGHT_BOLD);

        // Capitals of a 28 px em stand about 20 px high; the tail of the Q reaches lower.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
        cairo_t* cairo = cairo_create(surface);
        const auto outline = ui::buildCairoTextOutline(cairo, description, "QX");
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        ASSERT_TRUE(outline);
        // The height must lie between 16.8 and 28 px at scale 1, and between 25.2 and 42 px at
        // scale 1.5.
        EXPECT_GE(outline->height, 0.6 * 28 * scale) << "scale " << scale;
        EXPECT_LE(outline->height, 28 * scale) << "scale " << scale;
    }
}

// Collects what reaches the toolkit's log, where the GUI would show it in a box.
class RecordingLog : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    // Keeps the text whatever its level and does not call the base class, so nothing is displayed.
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
        messages.push_back(message);
    }
};

TEST(DefaultBrowser, AFailedStartReachesNoToolkitMessageBox) {
    // No program handles this scheme and no xdg-open is found, so nothing is opened.
    const char* kAddress = "skerrywatch-no-handler://example.invalid/";
    wxString path;
    wxGetEnv("PATH", &path);
    // Applies to the whole process, so the old value has to be restored for the tests that follow.
    wxSetEnv("PATH", "/nonexistent");
    RecordingLog log;
    // The log target lives on the stack, so the previous one must be back in place before this
    // function returns. The checks up to that point are EXPECT and not ASSERT, because an early
    // return would leave a dangling target and the wrong PATH.
    wxLog* previous = wxLog::SetActiveTarget(&log);

    // The control case: the plain toolkit call does log its failure, so an empty log after the
    // program's own function means something.
    EXPECT_FALSE(wxLaunchDefaultBrowser(kAddress));
    wxLog::FlushActive();
    EXPECT_FALSE(log.messages.empty()) << "the toolkit reports the failure itself";
    log.messages.clear();

    EXPECT_FALSE(ui::openInDefaultBrowser(kAddress));
    wxLog::FlushActive();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();

    wxLog::SetActiveTarget(previous);
    wxSetEnv("PATH", path);
}

}  // namespace
