/*
 * Tests the service detail popup twice: alone beside a plain anchor window, and in the main window
 * on a real database, where a click on a service card opens it. Opening and closing run as timed
 * transitions, so the tests wait until these are over before they read positions or send the next
 * click. A closing by the user runs the close callback and a closing by Dismiss() does not. In the
 * main window the target view's popup pointer becomes null again after a close.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <memory>

#include "base/clock.h"
#include "storage/storage_test_support.h"
#include "storage/target_registry.h"
#include "themed_gui_environment.h"
#include "ui/host_list_panel.h"
#include "ui/main_frame.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"
#include "ui/service_detail_popup.h"

namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// Children come in the order they were created, so labels and values alternate: label, value,
// label, value. Children that are not static texts are left out.
std::vector<wxString> tableTexts(const ui::ServiceDetailPopup& popup) {
    std::vector<wxString> texts;
    for (const wxWindow* child : popup.detailsPanel()->GetChildren()) {
        if (const auto* text = dynamic_cast<const wxStaticText*>(child)) texts.push_back(text->GetLabel());
    }
    return texts;
}

// Moving the pointer takes effect later, so this waits up to a second for it to arrive and then
// lets the resulting events be handled. It returns before the click itself has been handled; the
// caller has to wait for its effect.
void clickAt(wxUIActionSimulator& input, wxPoint screen) {
    input.MouseMove(screen);
    pumpUntil([&] { return wxGetMousePosition() == screen; }, 1000);
    pump(30);
    input.MouseClick();
}

// Both conditions count: a run that has finished but left its timer ticking is not done.
bool transitionDone(const ui::ServiceDetailPopup& popup) {
    return !popup.transition().isRunning() && !popup.transition().timerRunning();
}

// A popup of its own next to a plain window, with a counting close callback.
class DetailPopup : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "anchor", wxPoint(100, 100), wxSize(900, 600));
        // A frame's only child fills it; the anchor sits on a panel that does.
        auto* panel = new wxWindow(frame, wxID_ANY);
        anchor = new wxWindow(panel, wxID_ANY, wxPoint(20, 20), wxSize(200, 120));
        frame->Show();
        // Lets the frame be mapped and placed first, since the popup is positioned from the
        // anchor's place on the screen.
        pump(100);
        // The popup is a child of the frame and goes with it, so TearDown() destroys only the
        // frame.
        popup = new ui::ServiceDetailPopup(frame, "Web", 0);
        popup->setCloseCallback([this] { ++closed; });
    }
    void TearDown() override {
        frame->Destroy();
        pump(50);
    }
    void open() {
        popup->showAnchored(anchor);
        ASSERT_TRUE(pumpUntil([&] { return popup->IsShown() && transitionDone(*popup); }));
    }

    wxFrame* frame = nullptr;
    wxWindow* anchor = nullptr;
    ui::ServiceDetailPopup* popup = nullptr;
    int closed = 0;
    wxUIActionSimulator input;
};

TEST_F(DetailPopup, OpensBesideItsAnchorAndStopsItsTimerWhenOpen) {
    open();
    const wxRect anchorRect = anchor->GetScreenRect();
    // GetRight() is the last column inside the rectangle, so 1 leads to the first column past it
    // and 8 is the gap. An anchor 200 px wide at x 120 ends at 319 and puts the popup at 328.
    EXPECT_EQ(popup->GetPosition().x, anchorRect.GetRight() + 1 + 8) << "left third of its window: to the right";
    EXPECT_EQ(popup->anchorRect().width, anchorRect.width);
    ASSERT_NE(popup->transition().standIn(), nullptr);
    EXPECT_FALSE(popup->transition().standIn()->IsShown());
}

TEST_F(DetailPopup, TheTableTakesThreePairsALineAndIsReplacedOnEachCall) {
    popup->setDetails({{"Uptime", "99.0%"}, {"Fastest", "3 ms"}, {"Slowest", "9 ms"}, {"Timed out", "1"}});
    // Has fewer pairs than the first call, so a text left over from that one would show up in the
    // list.
    popup->setDetails({{"Uptime", "100.0%"}, {"Fastest", "4 ms"}});
    EXPECT_EQ(tableTexts(*popup), (std::vector<wxString>{"Uptime", "100.0%", "Fastest", "4 ms"}));
    auto* grid = dynamic_cast<wxFlexGridSizer*>(popup->detailsPanel()->GetSizer());
    ASSERT_NE(grid, nullptr);
    // A label and its value take a cell each, so three pairs a line make six columns, even when
    // only two pairs are given.
    EXPECT_EQ(grid->GetCols(), 6);
}

TEST_F(DetailPopup, AClickOutsideClosesItAndRunsTheCallbackOnce) {
    open();
    // The point lies 40 px inside the frame's lower right corner, far from the popup, which opens
    // beside the anchor near the upper left.
    clickAt(input, frame->GetScreenRect().GetBottomRight() - wxPoint(40, 40));
    ASSERT_TRUE(pumpUntil([&] { return !popup->IsShown(); }));
    // Leaves time for a second run of the callback, which would raise the count to 2.
    pump(300);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(transitionDone(*popup));
}

TEST_F(DetailPopup, EscapeClosesItAndRunsTheCallbackOnce) {
    open();
    clickAt(input, popup->GetScreenRect().GetTopLeft() + wxPoint(60, 60));
    // Gives a wrong close the time to begin before the check that the popup is still shown.
    pump(100);
    ASSERT_TRUE(popup->IsShown()) << "a click inside keeps it open";
    input.Char(WXK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return !popup->IsShown(); }));
    pump(300);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(transitionDone(*popup));
}

TEST_F(DetailPopup, TheProgramsDismissRunsOneClosingRunWithoutTheCallback) {
    open();
    popup->Dismiss();
    EXPECT_TRUE(popup->transition().isClosing());
    const double progress = popup->transition().progress();
    popup->Dismiss();
    // No events are handled between the two calls, so the progress could change only if the second
    // call had restarted the run.
    EXPECT_EQ(popup->transition().progress(), progress) << "the second call starts nothing";
    ASSERT_TRUE(pumpUntil([&] { return !popup->IsShown() && transitionDone(*popup); }));
    EXPECT_EQ(closed, 0);
    // The closing transition must not leave the popup displaced: it is hidden at the position it
    // had when open.
    EXPECT_EQ(popup->GetPosition().x, anchor->GetScreenRect().GetRight() + 1 + 8) << "back in its place, hidden";
}

// The main window on a real database: a click on a service card opens its detail.
class DetailFromMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        database = std::make_shared<DatabaseManager>();
        ASSERT_TRUE(database->open((home.path() / "skerrywatch.db").string()));
        ASSERT_TRUE(database->migrate());
        registry.load(database);
        // The order of the services sets the order of the cards: ping is card 0 and web is card 1
        // in the tests below.
        registry.addTarget(storagetest::target("alpha", {ping, web}));
        const std::int64_t now = systemClock().wallSeconds();
        // 320 results of the web service: 300 answered from 10 to 39 ms, then 12
        // timeouts, 5 refusals and 3 errors.
        for (int i = 0; i < 320; ++i) {
            ProbeStatus status = ProbeStatus::Available;
            // Indices 300 to 311 are timeouts, 312 to 316 refusals and 317 to 319 errors, so the
            // newest result is an error.
            if (i >= 300) status = i < 312 ? ProbeStatus::Timeout : i < 317 ? ProbeStatus::Refused : ProbeStatus::Error;
            const std::int64_t latency = status == ProbeStatus::Available ? 10 + i % 30 : -1;
            // Results are 10 seconds apart, the first two hours old and the last at now - 4010, so
            // none lies in the future.
            ASSERT_TRUE(database->saveScanResult(
                storagetest::result("alpha", "Web", status, latency, now - 7200 + i * 10, Protocol::TCP, 8080)));
        }
    }
    void TearDown() override {
        // Still null when SetUp() failed, because the test body that opens the frame did not run.
        if (frame) frame->Destroy();
        pump(50);
    }
    void openFrame() {
        frame = new ui::MainFrame(nullptr, database, registry, systemClock());
        frame->Show();
        pump(300);
    }
    wxPoint centreOf(wxWindow* window) {
        const wxRect r = window->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // Declared first and so destroyed last, after the members that use the database file in it.
    testsupport::TempDir home;
    std::shared_ptr<DatabaseManager> database;
    TargetRegistry registry;
    const Service ping = storagetest::service("ICMP Ping", Protocol::ICMP, 0);
    // The results saved in SetUp() repeat this name, protocol and port; change them together. The
    // ping service has no results, which the second test relies on.
    const Service web = storagetest::service("Web", Protocol::TCP, 8080);
    ui::MainFrame* frame = nullptr;
    wxUIActionSimulator input;
};

TEST_F(DetailFromMainWindow, ACardClickShowsTheServicesStatisticsAndLongChart) {
    openFrame();
    ASSERT_EQ(frame->targetView().serviceCards().size(), 2u);
    ui::MetricCard* webCard = frame->targetView().serviceCards()[1];
    clickAt(input, centreOf(webCard));
    // The view has no popup before the click, so the pointer is tested before it is used.
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().detailPopup() && frame->targetView().detailPopup()->IsShown(); }));
    ui::ServiceDetailPopup* popup = frame->targetView().detailPopup();
    EXPECT_EQ(frame->targetView().detailCard(), webCard);
    ASSERT_TRUE(pumpUntil([&] { return transitionDone(*popup); }));

    const std::vector<wxString> texts = tableTexts(*popup);
    ASSERT_EQ(texts.size(), 14u) << "seven rows of label and value";
    // Even positions hold the labels and odd ones the values, so the value of a label at n is at n
    // + 1.
    const std::vector<wxString> labels = {texts[0], texts[2], texts[4], texts[6], texts[8], texts[10], texts[12]};
    EXPECT_EQ(labels, (std::vector<wxString>{"Uptime", "Fastest", "Slowest", "Timed out", "Refused", "Errors",
                                             "Last answered"}));
    // 300 of 320 checks were answered, which is 93.75% and is shown rounded to one decimal.
    EXPECT_EQ(texts[1], "93.8%");
    EXPECT_EQ(texts[3], "10 ms");
    EXPECT_EQ(texts[5], "39 ms");
    EXPECT_EQ(texts[7], "12");
    EXPECT_EQ(texts[9], "5");
    EXPECT_EQ(texts[11], "3");

    ui::MetricCard* big = popup->card();
    EXPECT_EQ(big->title(), "Web");
    // The newest probe failed: the headline says so first and gives the average below.
    EXPECT_EQ(big->valueText(), "error");
    // The answered latencies run ten times through 10 to 39 ms, a mean of 24.5 shown as 24. Failed
    // checks add no latency but are included in the 320.
    EXPECT_EQ(big->subtitle(), wxString::FromUTF8("24 ms \u2022 average of 320 checks"));
    ASSERT_EQ(big->series().size(), 1u);
    EXPECT_EQ(big->series()[0].capacity, 300u);
    ASSERT_EQ(big->series()[0].values.size(), 300u) << "the newest 300 results";
    EXPECT_EQ(big->series()[0].values.back(), -1);
    // With 320 results the newest 300 start at index 20, whose latency is 10 + 20 = 30 ms. A
    // failed check is drawn as -1, as at the other end of the series.
    EXPECT_EQ(big->series()[0].values.front(), 10 + 20 % 30);

    // A click elsewhere closes it; the click that did must not reopen it.
    clickAt(input, centreOf(frame->sidebar().hostList()));
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().detailPopup() == nullptr && !popup->IsShown(); }));
    EXPECT_EQ(frame->targetView().detailCard(), nullptr);
}

TEST_F(DetailFromMainWindow, ASecondClickOnTheCardClosesAndAServiceWithoutChecksSaysSo) {
    openFrame();
    ui::MetricCard* pingCard = frame->targetView().serviceCards()[0];
    clickAt(input, centreOf(pingCard));
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().detailPopup() && transitionDone(*frame->targetView().detailPopup()); }));
    EXPECT_EQ(frame->targetView().detailPopup()->card()->subtitle(), "no checks recorded yet");
    EXPECT_TRUE(tableTexts(*frame->targetView().detailPopup()).empty());
    // The series itself exists even without results; only its list of values is empty.
    EXPECT_TRUE(frame->targetView().detailPopup()->card()->series()[0].values.empty());
    // A card ignores clicks while it flips. Without this wait the popup could stay closed for that
    // reason and the check below would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return !pingCard->flipping(); }));

    // The popup's pointer grab takes the click; the card must not reopen it at once.
    clickAt(input, centreOf(pingCard));
    ASSERT_TRUE(pumpUntil([&] { return frame->targetView().detailPopup() == nullptr; }));
    // A card that reacted to the same click would open a new popup within this time.
    pump(400);
    EXPECT_EQ(frame->targetView().detailPopup(), nullptr);
}

}  // namespace
