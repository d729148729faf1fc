/*
 * Opens the real main window on a live X11 display and checks its geometry and the rows of its
 * cards at several sizes. SetUp() puts a target and half an hour of scan results into the
 * fixture's registry and database. openFrame() then builds the window over them, so a test has to
 * call it before it uses the frame or the helpers that read it. Since the window manager answers
 * size requests later, the tests pump events until the state they wait for arrives.
 * expectWholeAndUncluttered() makes the common checks and lets expectNoOverlapBelow() walk the
 * window tree.
 */
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "editor_fixture.h"
#include "net/adapter_source.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/network_section.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"

// The main window on a 1366 × 768 laptop screen under a window manager: opened there
// for the first time, at its minimum size and maximised.
namespace {

using themed_gui::pump;
using themed_gui::pumpUntil;

// GDK answers "unknown" when it finds no window manager that names itself. The X11 test comes
// first because the name can only be asked of an X11 screen.
bool windowManagerRuns() {
    GdkScreen* screen = gdk_screen_get_default();
    return screen && GDK_IS_X11_SCREEN(screen) && std::string(gdk_x11_screen_get_window_manager_name(screen)) != "unknown";
}

std::string describe(const wxWindow& window) {
    const wxRect r = window.GetRect();
    return wxString(window.GetClassInfo()->GetClassName()).utf8_string() + " " + window.GetName().utf8_string() + " at " +
           std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Every shown child lies inside its parent and clear of its shown siblings, all the
// way down.
void expectNoOverlapBelow(const wxWindow& parent) {
    std::vector<const wxWindow*> shown;
    // Top-level children such as dialogs are left out: their rectangles are in screen coordinates
    // and need not lie inside the parent.
    for (const wxWindow* child : parent.GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) shown.push_back(child);
    const wxRect inside(wxPoint(0, 0), parent.GetClientSize());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(inside.Contains(shown[i]->GetRect())) << describe(*shown[i]) << " is cut off by "
                                                          << describe(parent);
        // Starting at i + 1 compares each pair once. Neighbours that only share an edge pass: two
        // windows 100 wide at x 0 and x 100 have no pixel in common.
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                << describe(*shown[i]) << " overlaps " << describe(*shown[j]);
        expectNoOverlapBelow(*shown[i]);
    }
}

class SmallScreen : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The skip leaves SetUp() with no frame made, yet TearDown() still runs, hence its null
        // check.
        if (!windowManagerRuns()) GTEST_SKIP() << "no window manager on this display (openbox missing?)";
        // The program's own headline font is taller than the fallback; the cards'
        // heights are only those a user sees with it.
        appearance::setUpFonts();
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        Target target;
        target.hostname = target.ipAddress = "127.0.0.2";
        target.enabled = false;
        for (const char* name : {"ICMP Ping", "HTTP", "HTTPS", "SSH", "DNS"}) {
            const int index = catalogueIndex(name);
            if (index >= 0) target.services.push_back(registry.catalogue()[static_cast<std::size_t>(index)]);
        }
        registry.addTarget(target);
        // Some history, so that the uptime card has its rows.
        const std::int64_t now = std::time(nullptr);
        // One result a minute, from one minute ago back to 30 minutes ago. Minutes 10, 20 and 30
        // are timeouts, which leaves 27 of 30 available.
        for (int minute = 1; minute <= 30; ++minute) {
            ScanResult result;
            result.hostname = target.hostname;
            result.serviceName = target.services[0].name;
            result.status = minute % 10 == 0 ? ProbeStatus::Timeout : ProbeStatus::Available;
            result.latencyMs = 3;
            result.scannedAt = now - 60 * minute;
            ASSERT_TRUE(database->saveScanResult(result));
        }
    }
    void TearDown() override {
        // Destroy() only queues the deletion of a top-level window. The pump lets it happen while
        // the configuration and the base fixture still exist.
        if (frame) frame->Destroy();
        pump(50);
        EditorFixture::TearDown();
    }

    void openFrame(std::vector<net::AdapterInfo> adapters = {}) {
        const net::AdapterSource source{[adapters] { return adapters; },
                                        [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
        frame = new ui::MainFrame(config, database, registry, systemClock(), source);
        frame->Show();
        // The outer size differs from the client size once the window manager has added its border
        // and title. Measuring earlier would miss them.
        ASSERT_TRUE(pumpUntil([&] { return frame->GetSize() != frame->GetClientSize(); }))
            << "the window manager did not frame the window";
        pump(300);
    }

    wxRect workArea() const {
        const int display = wxDisplay::GetFromWindow(frame);
        // A window that lies on no display gives wxNOT_FOUND, and the first display is taken then.
        // The client area leaves out panels and docks.
        return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    }

    int dip(int length) const { return static_cast<int>(appearance::dip(frame, length)); }

    void expectWholeAndUncluttered() {
        const wxRect area = workArea();
        // Maximised, the window manager lays the frame's border beyond the screen's edge.
        const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
        EXPECT_TRUE(area.Contains(frame->IsMaximized() ? client : frame->GetScreenRect()))
            << "window " << frame->GetScreenRect().x << "," << frame->GetScreenRect().y << " "
            << frame->GetScreenRect().width << "x" << frame->GetScreenRect().height << " on " << area.width << "x"
            << area.height;
        EXPECT_TRUE(area.Contains(frame->bottomBar().GetScreenRect())) << "the bottom bar is off screen";
        expectNoOverlapBelow(*frame);
        ui::MetricCard* uptime = frame->targetView().uptimeCard();
        ASSERT_NE(uptime, nullptr);
        // Repaints the card at once, so that rowsShown() is read after a paint at the present
        // size.
        uptime->Refresh();
        uptime->Update();
        pump(100);
        // Without the fixed count of two, a card with no rows at all would pass the comparison
        // below, as 0 equals 0.
        ASSERT_EQ(uptime->rows().size(), 2u);
        EXPECT_EQ(uptime->rowsShown(), uptime->rows().size()) << "the uptime card dropped a row";
    }

    std::shared_ptr<AppConfig> config;
    ui::MainFrame* frame = nullptr;
};

TEST_F(SmallScreen, TheFirstWindowOpensFittedToTheWorkArea) {
    openFrame();
    ASSERT_TRUE(pumpUntil([&] { return workArea().Contains(frame->GetScreenRect()); }))
        << "the window still reaches beyond the screen";
    expectWholeAndUncluttered();
}

TEST_F(SmallScreen, AtItsMinimumSizeNothingIsCutOffOrOverlaps) {
    openFrame();
    frame->SetClientSize(400, 300);
    pump(300);
    EXPECT_GE(frame->GetClientSize().x, dip(ui::MainFrame::kMinClientWidth));
    EXPECT_GE(frame->GetClientSize().y, dip(ui::MainFrame::kMinClientHeight));
    const wxSize minimum(dip(ui::MainFrame::kMinClientWidth), dip(ui::MainFrame::kMinClientHeight));
    // The lower bounds above would also pass for a window that stays too large, so the exact
    // minimum has to be reachable too.
    frame->SetClientSize(minimum);
    ASSERT_TRUE(pumpUntil([&] { return frame->GetClientSize() == minimum; }))
        << "the window does not shrink to " << minimum.x << "x" << minimum.y << " but stays at "
        << frame->GetClientSize().x << "x" << frame->GetClientSize().y;
    pump(200);
    expectWholeAndUncluttered();
}

// A laptop's adapter has a few IPv6 addresses, each a row of the adapter card: at the
// least size the window grows for them instead of squeezing the target's cards.
TEST_F(SmallScreen, AnAdapterWithIpv6RowsKeepsEveryCardWholeAtTheLeastSize) {
    net::AdapterInfo adapter;
    adapter.name = "eth0";
    adapter.description = "Ethernet";
    adapter.mac = "02:00:00:00:00:01";
    adapter.ipv4Address = "192.168.77.20";
    adapter.subnetMask = "255.255.255.0";
    adapter.gateway = "192.168.77.1";
    adapter.dnsServers = {"192.168.77.1"};
    adapter.linkSpeedText = "1.0 Gbps";
    adapter.linkSpeed = 1'000'000'000;
    adapter.luid = 2;
    adapter.present = true;
    // No, two and three addresses. The empty list is the baseline: there the height must be
    // exactly the minimum, so that extra height is accepted only when there are rows to need it.
    for (const auto& addresses : std::vector<std::vector<std::string>>{
             {}, {"2001:db8:77::20", "fe80::1"}, {"2001:db8:77::20", "2001:db8:77:0:a1b2:c3d4:e5f6:7788", "fe80::1"}}) {
        SCOPED_TRACE(std::to_string(addresses.size()) + " IPv6 addresses");
        adapter.ipv6Addresses = addresses;
        openFrame({adapter});
        frame->SetClientSize(400, 300);
        // This may already hold at the opening size, so the pump after it is what gives the resize
        // time to finish.
        ASSERT_TRUE(pumpUntil([&] { return frame->GetClientSize().y >= dip(ui::MainFrame::kMinClientHeight); }));
        pump(300);
        expectWholeAndUncluttered();
        ui::MetricCard& adapterCard = *frame->network().adapterCard();
        EXPECT_EQ(adapterCard.rowsShown(), adapterCard.rows().size()) << "the adapter card dropped a row";
        if (addresses.empty()) {
            EXPECT_EQ(frame->GetClientSize().y, dip(ui::MainFrame::kMinClientHeight)) << "grew with no row to make room for";
        }
        frame->Destroy();
        // Cleared because TearDown() destroys whatever frame it finds, and this one is already on
        // its way out.
        frame = nullptr;
        pump(100);
    }
}

TEST_F(SmallScreen, MaximisedNothingOverlaps) {
    openFrame();
    frame->Maximize();
    ASSERT_TRUE(pumpUntil([&] { return frame->IsMaximized(); }));
    pump(300);
    expectWholeAndUncluttered();
}

TEST_F(SmallScreen, DraggingTheSidebarEdgeWidensItAndSavesTheWidth) {
    openFrame();
    const int before = frame->sidebar().GetSize().x;
    ASSERT_EQ(before, dip(AppConfig::kDefaultSidebarWidth));
    wxWindow& content = *frame->contentPanel();
    wxUIActionSimulator input;
    // Screen points taken before the drag: the content panel moves with the edge.
    const wxPoint grip = content.ClientToScreen(wxPoint(dip(2), content.GetClientSize().y / 2));
    // Step 0 brings the pointer to the edge and presses the button; steps 30 and 60 drag with it
    // held. Waiting for the pointer to arrive makes sure the press lands on the grip.
    for (const int step : {0, 30, 60}) {
        const wxPoint point = grip + wxPoint(dip(step), 0);
        input.MouseMove(point);
        pumpUntil([&] { return wxGetMousePosition() == point; }, 1000);
        pump(30);
        if (step == 0) input.MouseDown();
    }
    input.MouseUp();
    ASSERT_TRUE(pumpUntil([&] { return config->sidebarWidth() != AppConfig::kDefaultSidebarWidth; }))
        << "no width saved";
    // The configuration keeps unscaled units and the window has pixels: at a scale of two the
    // saved width still grows by 60 while the sidebar grows by 120.
    EXPECT_EQ(config->sidebarWidth(), AppConfig::kDefaultSidebarWidth + 60);
    EXPECT_EQ(frame->sidebar().GetSize().x, before + dip(60));
    expectNoOverlapBelow(*frame);

    // A second object loads the same file, which shows that the width reached the disk and not
    // just the shared configuration in memory.
    AppConfig reread(config->path());
    reread.load();
    EXPECT_EQ(reread.sidebarWidth(), AppConfig::kDefaultSidebarWidth + 60) << "kept for the next start";
}

}  // namespace
