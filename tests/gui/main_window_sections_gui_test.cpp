/*
 * Builds the sidebar, target view, network section and bottom bar one at a time in a bare frame
 * and drives them through their public methods. Each test prepares its data, creates the section
 * as a child of the frame, lets place lay it out and show it, and then reads back cards, labels
 * and selection. The sections work on the fixture's registry, database and config, so the frame
 * that owns them has to go before those do.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "config/app_config.h"
#include "editor_fixture.h"
#include "net/adapter_source.h"
#include "net/adapter_texts.h"
#include "ui/card_page_view.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/host_list_panel.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/network_section.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/target_view.h"
#include "ui/metric_card.h"

// Each section of the main window built alone in a plain frame, with nothing of the
// main window around it.
namespace {

using dialog_script::MessageRecorder;
using themed_gui::pump;

class SectionAlone : public EditorFixture {
protected:
    // The base fixture goes first, since the config's path comes from its home folder.
    void SetUp() override {
        EditorFixture::SetUp();
        config = std::make_shared<AppConfig>(home.settingsFile().string());
        frame = new wxFrame(nullptr, wxID_ANY, "section");
    }
    void TearDown() override {
        // The reverse order of SetUp: destroying the frame takes the section with it, and the pump
        // completes that before the base fixture tears down what the section refers to.
        frame->Destroy();
        pump(50);
        EditorFixture::TearDown();
    }

    // Puts the section into the frame and shows it.
    void place(wxWindow* section) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Proportion 1 with wxEXPAND lets the section fill the whole client area. The frame owns
        // the sizer once it is set.
        sizer->Add(section, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(900, 640);
        frame->Show();
        pump(100);
    }

    Target target(const std::string& hostname) const {
        Target t;
        t.hostname = hostname;
        t.ipAddress = hostname;
        // Exactly one service, which is why a target made here has a single service card.
        t.services = {registry.catalogue()[static_cast<std::size_t>(catalogueIndex("ICMP Ping"))]};
        t.enabled = false;
        return t;
    }

    std::shared_ptr<AppConfig> config;
    wxFrame* frame = nullptr;
};

TEST_F(SectionAlone, SidebarSelectsTheSavedHostAndReportsEveryChangeOfTarget) {
    registry.addTarget(target("127.0.0.2"));
    registry.addTarget(target("127.0.0.3"));
    // The second target is the saved one, so a sidebar that simply took the first would fail.
    config->setSelectedHost("127.0.0.3");
    auto* sidebar = new ui::Sidebar(frame, config, registry, systemClock());
    std::vector<std::string> shown;
    // Set before showSavedTarget, so the first entry recorded is the saved host. A null target
    // means there is nothing to show.
    sidebar->setOnShowTarget([&](const Target* t) { shown.push_back(t ? t->hostname : "(none)"); });
    place(sidebar);

    sidebar->showSavedTarget();
    EXPECT_EQ(sidebar->selectedTarget(), 1u);
    EXPECT_EQ(sidebar->hostList()->selectedIndex(), 1u);

    {
        // Answers the confirmation with Yes within this block and records the titles of the boxes
        // it answered.
        MessageRecorder yes(wxID_YES);
        sidebar->onDeleteTarget(0);  // the one above the selection
        EXPECT_EQ(yes.titles, std::vector<std::string>{"Delete target"});
    }
    ASSERT_EQ(sidebar->targets().size(), 1u);
    // With the row above gone, the same host moves from index 1 to 0. The index has to follow the
    // host, and the saved host name stays as it was.
    EXPECT_EQ(sidebar->selectedTarget(), 0u);
    EXPECT_EQ(config->selectedHost(), "127.0.0.3");
    {
        MessageRecorder yes(wxID_YES);
        sidebar->onDeleteTarget(0);
    }
    EXPECT_TRUE(sidebar->targets().empty());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "127.0.0.3");
    EXPECT_EQ(shown.back(), "(none)") << "the last delete leaves nothing to show";
}

TEST_F(SectionAlone, TargetViewShowsATargetsCardsAndTakesOnlyItsResults) {
    auto* view = new ui::TargetView(frame, database, systemClock());
    place(view);

    const Target shown = target("127.0.0.2");
    view->showTarget(shown);
    ASSERT_NE(view->uptimeCard(), nullptr);
    ASSERT_EQ(view->serviceCards().size(), 1u);
    // The uptime card plus one card for the single service.
    EXPECT_EQ(view->cardPages()->cards().size(), 2u);

    ScanResult other;
    other.hostname = "127.0.0.9";
    // Both results name the same service, so the host name alone decides which of them the view
    // takes.
    other.serviceName = shown.services[0].name;
    other.status = ProbeStatus::Available;
    other.latencyMs = 7;
    ScanResult own = other;
    own.hostname = shown.hostname;
    own.status = ProbeStatus::Timeout;
    view->showResults({other});
    const wxString before = view->serviceCards()[0]->valueText();
    view->showResults({own});
    EXPECT_NE(view->serviceCards()[0]->valueText(), before) << "its own result reaches the card";
    // Two results were passed in. A series of one value shows that the first was dropped and not
    // merely overwritten on the card.
    EXPECT_EQ(view->serviceCards()[0]->series().at(0).values.size(), 1u) << "the other host's never did";

    view->showNoTarget();
    EXPECT_EQ(view->uptimeCard(), nullptr);
    EXPECT_TRUE(view->cardPages()->cards().empty());
    view->showResults({own});  // nothing shown: nothing to update, nothing to break
}

TEST_F(SectionAlone, NetworkSectionWithoutAdaptersShowsThePlaceholderAndNoPages) {
    // Stands in for the system with two functions, one listing adapters and one reading counters.
    // The empty list alone brings up the placeholder.
    const net::AdapterSource noAdapters{[] { return std::vector<net::AdapterInfo>{}; },
                                        [](const net::AdapterInfo&) { return net::TrafficCounters{}; }};
    auto* section = new ui::NetworkSection(frame, config, noAdapters, systemClock());
    place(section);

    EXPECT_TRUE(section->adapters().empty());
    EXPECT_EQ(section->trafficCard()->subtitle(), wxString::FromUTF8(net::noActiveAdapterText()));
    EXPECT_EQ(section->adapterCard()->subtitle(), wxString::FromUTF8(net::noActiveAdapterText()));
    EXPECT_FALSE(section->adapterPrevButton()->IsEnabled());
    EXPECT_FALSE(section->adapterNextButton()->IsEnabled());
}

TEST_F(SectionAlone, BottomBarShowsTheVersionOrWhyScanningIsPaused) {
    auto* bar = new ui::BottomBar(frame);
    place(bar);
    // Kept from before the pause, so the last check can tell that the same text comes back.
    const wxString version = bar->versionLabel()->GetLabel();
    EXPECT_TRUE(version.StartsWith("VERSION ")) << version;

    // The return value says whether the state changed, not whether scanning is paused, so
    // repeating the call gives false.
    EXPECT_TRUE(bar->showScanningPaused(true));
    EXPECT_FALSE(bar->showScanningPaused(true)) << "already paused: nothing changes";
    EXPECT_EQ(bar->versionLabel()->GetLabel(), "No network connection: scanning paused");
    EXPECT_TRUE(bar->showScanningPaused(false));
    EXPECT_EQ(bar->versionLabel()->GetLabel(), version);
}

}  // namespace
