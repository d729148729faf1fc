/*
 * Drives the network part of the main window and the traffic monitors behind it with made-up
 * adapters, counters and time. NetworkSection opens a whole frame on an AdapterTree; tests edit
 * the tree, then call refreshAdapters for a new list or sampleSecond for new readings.
 * TrafficMonitorCard runs monitors on a single card without the main window. In both, the clock
 * has to be stepped before Notify, because a tick at an unchanged time records nothing. Only the
 * selected adapter's monitor holds the traffic card, while the others keep collecting history.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include "ui/main_window/target_view.h"
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <atomic>
#include <memory>

#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/languages.h"
#include "net/adapter_enumeration.h"
#include "net/adapter_format.h"
#include "net/adapter_source.h"
#include "net/adapter_tree.h"
#include "storage/target_registry.h"
#include "support/program_runner.h"
#include "themed_gui_environment.h"
#include "ui/controls/page_indicator.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/main_frame.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/network_section.h"
#include "ui/metric_card.h"
#include "ui/scan_event_sink.h"
#include "ui/traffic_monitor.h"

namespace {

using nettest::AdapterTree;
using nettest::routeLine;
using themed_gui::pump;

// Steady time moves only when the test says so, so the monitors' own ticks add no samples.
class SteppedClock : public Clock {
public:
    std::int64_t wallSeconds() const override { return 1'800'000'000; }
    std::chrono::steady_clock::time_point steadyNow() const override
    {
        return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds.load()));
    }
    // Counted in whole seconds, so adding 1 makes the next sample cover exactly one second and its
    // rate equal the bytes added.
    std::atomic<std::int64_t> seconds{1000};
};

// Keeps the card's order, so comparing the result checks the sequence of the rows as well as their
// presence.
std::vector<std::string> rowLabels(const ui::MetricCard& card)
{
    std::vector<std::string> labels;
    for (const ui::CardRow& row : card.rows()) labels.push_back(row.label);
    return labels;
}

// Gives the first row with the label, which matters for labels that repeat, such as IPv6. The
// fallback text makes an absent row readable in a failed comparison.
std::string rowValue(const ui::MetricCard& card, const std::string& label)
{
    for (const ui::CardRow& row : card.rows())
        if (row.label == label) return row.value;
    return "(no row)";
}

// The main window on a prepared tree with two adapters: eth0 with a gateway and
// wlan0 without one, so eth0 comes first.
class NetworkSection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Added before eth0 on purpose of the ordering checks: eth0 can only come first through
        // its gateway, not through insertion order. The last argument is the link speed, 1000 here
        // for 1.0 Gbps and -1 below for unknown.
        tree.addInterface("wlan0", 3, AdapterTree::kActive, "192.168.1.20", 24, "00:1a:2b:3c:4d:5e", "1000");
        tree.addInterface("eth0", 2, AdapterTree::kActive, "10.0.0.2", 8, "52:54:00:12:34:56", "-1");
        tree.writeRoutes(routeLine("eth0", "10.0.0.1"));
        tree.writeResolver("nameserver 10.0.0.1\nnameserver 10.0.0.53\n");
        config = std::make_shared<AppConfig>((home.path() / "skerrywatch.conf").string());
    }
    void TearDown() override
    {
        // The frame's adapter functions read the tree through this fixture, so the frame has to be
        // gone before the members are destroyed.
        if (frame) frame->Destroy();
        pump(50);
    }

    void openFrame()
    {
        // Both functions look at the tree anew on each call. An edit made after opening is
        // therefore seen by the next refresh or sample, without rebuilding the frame.
        frame = new ui::MainFrame(
            config, nullptr, registry, clock,
            {[this] { return net::enumerateAdapters(tree.roots(), tree.addresses); },
             [this](const net::AdapterInfo& adapter) { return net::readCounters(adapter, tree.roots().sysfsRoot); }});
        frame->Show();
        pump(200);
    }

    void removeInterface(const std::string& name)
    {
        // Dropping the addresses is enough for the enumeration to leave the adapter out; its files
        // and route lines stay in the tree.
        std::erase_if(tree.addresses, [&](const net::InterfaceAddress& entry) { return entry.name == name; });
    }

    // One more second of traffic on every adapter, sampled by every monitor.
    void sampleSecond(std::uint64_t bytes)
    {
        // Has to move before Notify, or the monitors would see no time passing and take no sample.
        clock.seconds += 1;
        traffic += bytes;
        // Counters are running totals, as a system reports them, and the monitors work out the
        // differences. From zero, sampleSecond(5000) puts eth0 at 5000 down and 2500 up, and wlan0
        // at 10000 down and 5000 up.
        tree.setCounters("eth0", traffic, traffic / 2);
        tree.setCounters("wlan0", traffic * 2, traffic);
        for (const auto& monitor : frame->network().trafficMonitors()) monitor->Notify();
    }

    testsupport::TempDir home;
    AdapterTree tree;
    std::shared_ptr<AppConfig> config;
    TargetRegistry registry;
    SteppedClock clock;
    ui::MainFrame* frame = nullptr;
    // Total of all bytes passed to sampleSecond so far. It only grows within a test, so the
    // counters do not run backwards.
    std::uint64_t traffic = 0;
};

TEST_F(NetworkSection, StartsOnTheAdapterWithTheGatewayAndRemembersIt)
{
    openFrame();
    ASSERT_EQ(frame->network().adapters().size(), 2u);
    EXPECT_EQ(frame->network().adapters()[0].name, "eth0");
    EXPECT_EQ(frame->network().selectedAdapter(), 0u);
    // No adapter was configured, so opening the window stored its own first choice.
    EXPECT_EQ(config->adapter(), "eth0");

    const ui::MetricCard& card = *frame->network().adapterCard();
    EXPECT_EQ(card.valueText(), "10.0.0.2");
    EXPECT_EQ(card.subtitle(), "Virtual");
    // No link speed row for a link of unknown speed.
    EXPECT_EQ(rowLabels(card), (std::vector<std::string>{"Adapter", "MAC", "Subnet mask", "Gateway", "DNS"}));
    EXPECT_EQ(rowValue(card, "MAC"), "52:54:00:12:34:56");
    // The prefix length 8 given in SetUp, written as a mask: eight one bits make 255.0.0.0.
    EXPECT_EQ(rowValue(card, "Subnet mask"), "255.0.0.0");
    EXPECT_EQ(rowValue(card, "DNS"), "10.0.0.1, 10.0.0.53");

    EXPECT_FALSE(frame->network().adapterPrevButton()->IsEnabled());
    EXPECT_TRUE(frame->network().adapterNextButton()->IsEnabled());
    EXPECT_EQ(frame->network().adapterIndicator()->pageCount(), 2u);
    // The indicator counts from 1 while selectedAdapter counts from 0.
    EXPECT_EQ(frame->network().adapterIndicator()->text(), "1/2");
}

TEST_F(NetworkSection, SavedAdapterIsShownAndTheArrowsMoveAndRemember)
{
    config->setAdapter("wlan0");
    openFrame();
    EXPECT_EQ(frame->network().selectedAdapter(), 1u);
    // Zero bytes: this second sets the level that the next one is measured against.
    sampleSecond(0);
    // Integer division gives 411,333, so wlan0 receives 822,666 and sends 411,333. The card's
    // figure is the sum of both directions, 1,233,999 bytes in one second, shown as 1.2 MB/s.
    sampleSecond(1'234'000 / 3);  // wlan0 moves twice that down and the same up: 1,234,000 bytes
    const ui::MetricCard& card = *frame->network().trafficCard();
    EXPECT_EQ(card.valueText(), "1.2 MB/s");
    EXPECT_EQ(card.subtitle(), wxString::FromUTF8("wlan0 \u2022 1.0% of 1.0 Gbps"));
    ASSERT_EQ(card.series().size(), 2u);
    EXPECT_EQ(card.series()[0].label, "Download");
    EXPECT_EQ(card.series()[1].label, "Upload");
    EXPECT_EQ(rowValue(*frame->network().adapterCard(), "Link speed"), "1.0 Gbps");

    wxUIActionSimulator input;
    // A real mouse click goes through the event loop, so the selection changes some time after
    // MouseClick returns and has to be awaited.
    themed_gui::moveToCentre(input, *frame->network().adapterPrevButton());
    input.MouseClick();
    EXPECT_TRUE(themed_gui::pumpUntil([&] { return frame->network().selectedAdapter() == 0; }));
    EXPECT_EQ(config->adapter(), "eth0");
    EXPECT_EQ(frame->network().adapterCard()->valueText(), "10.0.0.2");
    // The card changes hands: the newly selected monitor gets it and the earlier one lets go, so
    // two monitors never draw on it at once.
    EXPECT_EQ(frame->network().trafficMonitors()[0]->card(), frame->network().trafficCard());
    EXPECT_EQ(frame->network().trafficMonitors()[1]->card(), nullptr);
    // eth0's speed is unknown: an empty gauge, not wlan0's.
    EXPECT_TRUE(card.hasGauge());
    EXPECT_EQ(card.gaugeFraction(), 0);
    EXPECT_EQ(card.subtitle(), "eth0");
}

TEST_F(NetworkSection, RefreshChangingOnlyDnsKeepsSelectionAndEveryMonitorsHistory)
{
    config->setAdapter("wlan0");
    openFrame();
    // Both monitors are sampled each time, so the hidden one builds up six entries too.
    for (int i = 0; i < 6; ++i) sampleSecond(5000);
    std::vector<const ui::TrafficMonitor*> before;
    // Plain addresses, kept to tell whether a refresh leaves the same monitor objects in place. A
    // rebuilt monitor would have lost its history.
    for (const auto& monitor : frame->network().trafficMonitors()) before.push_back(monitor.get());
    ASSERT_EQ(before[1]->sampler().downloadHistory().size(), 6u);

    frame->network().refreshAdapters();  // nothing changed
    EXPECT_EQ(frame->network().trafficMonitors()[0].get(), before[0]);

    // The resolver file serves every adapter, so this one edit changes the details of both without
    // touching their names, addresses or order.
    tree.writeResolver("nameserver 9.9.9.9\n");
    frame->network().refreshAdapters();
    EXPECT_EQ(frame->network().selectedAdapter(), 1u);
    ASSERT_EQ(frame->network().trafficMonitors().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(frame->network().trafficMonitors()[i].get(), before[i]);
        EXPECT_EQ(frame->network().trafficMonitors()[i]->sampler().downloadHistory().size(), 6u);
        // The kept monitor takes over the new details in place, which is how DNS changes while the
        // history stays.
        EXPECT_EQ(frame->network().trafficMonitors()[i]->adapter().dnsServers, std::vector<std::string>{"9.9.9.9"});
    }
    EXPECT_EQ(rowValue(*frame->network().adapterCard(), "DNS"), "9.9.9.9");
    EXPECT_EQ(frame->network().trafficMonitors()[1]->card(), frame->network().trafficCard());
    EXPECT_EQ(frame->network().trafficMonitors()[0]->card(), nullptr);
    // The chart still has all six points, so the refresh did not clear the card either.
    EXPECT_EQ(frame->network().trafficCard()->series()[0].values.size(), 6u);
}

TEST_F(NetworkSection, ANewAdapterBeforeTheShownOneKeepsItShown)
{
    openFrame();
    tree.addInterface("usb0", 7, AdapterTree::kActive, "172.20.0.2");
    // The gateway puts usb0 ahead of wlan0 but behind eth0, giving eth0, usb0, wlan0. The shown
    // eth0 stays at index 0 while the total grows to 3. Its own route line is written again beside
    // the new one.
    tree.writeRoutes(routeLine("eth0", "10.0.0.1") + routeLine("usb0", "172.20.0.1"));
    frame->network().refreshAdapters();
    ASSERT_EQ(frame->network().adapters().size(), 3u);
    EXPECT_EQ(frame->network().adapters()[0].name, "eth0");
    EXPECT_EQ(frame->network().adapters()[1].name, "usb0");
    EXPECT_EQ(frame->network().selectedAdapter(), 0u);
    EXPECT_EQ(frame->network().adapterIndicator()->text(), "1/3");
    // Monitors are kept in the same order as the adapters, so the new one is inserted in the
    // middle, not appended.
    EXPECT_EQ(frame->network().trafficMonitors()[1]->adapter().name, "usb0");
}

TEST_F(NetworkSection, TheShownAdapterDisappearingShowsTheFirstWithoutChangingTheSetting)
{
    config->setAdapter("wlan0");
    openFrame();
    // The remaining adapter moves into view but must keep its monitor, and with it the history
    // gathered while hidden.
    const ui::TrafficMonitor* eth0Monitor = frame->network().trafficMonitors()[0].get();
    removeInterface("wlan0");
    frame->network().refreshAdapters();
    ASSERT_EQ(frame->network().adapters().size(), 1u);
    EXPECT_EQ(frame->network().selectedAdapter(), 0u);
    EXPECT_EQ(frame->network().trafficMonitors()[0].get(), eth0Monitor);
    EXPECT_EQ(frame->network().adapterCard()->valueText(), "10.0.0.2");
    // Falling back to another adapter is not a choice by the user, so the setting goes on naming
    // wlan0. Clicking an arrow, by contrast, does store the new name.
    EXPECT_EQ(config->adapter(), "wlan0");
    EXPECT_FALSE(frame->network().adapterNextButton()->IsEnabled());
}

TEST_F(NetworkSection, NoAdapterShowsThePlaceholderOnBothCardsUntilOneReturns)
{
    openFrame();
    // Gives the traffic card a chart and a value first, so the checks for emptiness below show
    // that they were cleared.
    sampleSecond(0);
    sampleSecond(1000);
    removeInterface("eth0");
    removeInterface("wlan0");
    frame->network().refreshAdapters();
    // No adapter means no monitor at all, so the placeholder does not depend on one still ticking.
    EXPECT_TRUE(frame->network().trafficMonitors().empty());
    for (const ui::MetricCard* card : {frame->network().adapterCard(), frame->network().trafficCard()}) {
        EXPECT_EQ(card->valueText(), "Unavailable");
        EXPECT_EQ(card->subtitle(), "no active network adapter");
    }
    EXPECT_TRUE(frame->network().adapterCard()->rows().empty());
    EXPECT_TRUE(frame->network().trafficCard()->series().empty());
    EXPECT_FALSE(frame->network().trafficCard()->hasGauge());
    EXPECT_FALSE(frame->network().adapterPrevButton()->IsEnabled());
    EXPECT_FALSE(frame->network().adapterNextButton()->IsEnabled());
    EXPECT_EQ(frame->network().adapterIndicator()->pageCount(), 0u);

    tree.addInterface("eth0", 2, AdapterTree::kActive, "10.0.0.2");
    frame->network().refreshAdapters();
    EXPECT_EQ(frame->network().adapterCard()->valueText(), "10.0.0.2");
    // The returning adapter gets a new monitor with no rate yet, so it starts at zero instead of
    // counting earlier traffic.
    EXPECT_EQ(frame->network().trafficCard()->valueText(), "0.0 KB/s");
}

// The card drawn as it is now, and whether every row of it had room.
bool everyRowDrawn(ui::MetricCard& card)
{
    // Refresh only marks the card for painting and Update paints it at once. The count of rows
    // shown comes from that painting, so it has to be read afterwards.
    card.Refresh();
    card.Update();
    return card.rowsShown() == card.rows().size();
}

// The adapter's rows come first; each IPv6 address follows as a row of its own, global
// ones before link-local ones, and every row is drawn, also in the smallest window.
TEST_F(NetworkSection, Ipv6AddressesAreRowsOfTheirOwnAndAllAreDrawnInTheSmallestWindow)
{
    // Replaces the unknown speed, which adds the Link speed row. With two IPv6 rows the card
    // reaches eight, and index 6 is the first address. Written before openFrame, because the speed
    // is read when adapters are enumerated.
    AdapterTree::write(tree.interfaceFolder("eth0") / "speed", "1000");
    // The link-local address goes in first, so the expected order can only come from sorting.
    tree.addIpv6("eth0", 2, AdapterTree::kActive, "fe80::5054:ff:fe12:3456");
    tree.addIpv6("eth0", 2, AdapterTree::kActive, "2001:db8:77::20");
    openFrame();
    const wxSize smallest = frame->GetMinSize();
    frame->SetSize(smallest);
    pump(200);
    ui::MetricCard& card = *frame->network().adapterCard();
    ASSERT_EQ(frame->network().adapters()[0].name, "eth0");
    EXPECT_EQ(rowLabels(card), (std::vector<std::string>{"Adapter", "MAC", "Subnet mask", "Gateway", "DNS",
                                                         "Link speed", "IPv6", "IPv6"}));
    ASSERT_EQ(card.rows().size(), 8u);
    EXPECT_EQ(card.rows()[6].value, "2001:db8:77::20");
    EXPECT_EQ(card.rows()[7].value, "fe80::5054:ff:fe12:3456");
    EXPECT_TRUE(everyRowDrawn(card)) << card.rowsShown() << " of " << card.rows().size() << " rows drawn";
    EXPECT_EQ(frame->GetSize(), smallest) << "two addresses fit in the smallest window as it is";
}

// An address too long for the card's width is shortened on the card and whole in its
// tooltip; one that fits is not repeated there.
TEST_F(NetworkSection, AnAddressCutShortOnTheCardIsWholeInItsTooltip)
{
    // Eight groups and 38 characters with no run of zeros, so it cannot be written any shorter.
    const std::string longAddress = "2001:db8:1234:5678:9abc:def0:1234:5678";
    tree.addIpv6("eth0", 2, AdapterTree::kActive, longAddress);
    openFrame();
    frame->SetSize(frame->GetMinSize());
    pump(200);
    ui::MetricCard& card = *frame->network().adapterCard();
    ASSERT_TRUE(everyRowDrawn(card));
    // Exactly one entry, label included: the cut address is listed and the rows that fit are not.
    EXPECT_EQ(card.cutTexts(), std::vector<wxString>{wxString::FromUTF8("IPv6: " + longAddress)});

    wxUIActionSimulator input;
    // The tooltip follows the pointer, so the mouse has to be over the card before its text can be
    // awaited.
    themed_gui::moveToCentre(input, card);
    EXPECT_TRUE(themed_gui::pumpUntil([&] { return card.GetToolTipText() == "IPv6: " + longAddress; }))
        << card.GetToolTipText();
}

// Addresses beyond what the window has room for make it taller, never the cards
// above lower than they need; once they go, the card takes its usual height again.
TEST_F(NetworkSection, ManyIpv6AddressesMakeTheSmallestWindowTallerInsteadOfBeingCutOff)
{
    openFrame();
    frame->SetSize(frame->GetMinSize());
    pump(200);
    ui::MetricCard& card = *frame->network().adapterCard();
    // Measured in the smallest window with IPv4 only, as the height the card has to return to at
    // the end.
    const int usualHeight = card.GetSize().y;
    // Five ordinary rows, as eth0 has no known speed here, plus six addresses make the eleven rows
    // expected below.
    for (int i = 1; i <= 6; ++i) tree.addIpv6("eth0", 2, AdapterTree::kActive, "2001:db8:77::" + std::to_string(i));
    frame->network().refreshAdapters();
    pump(200);
    ASSERT_EQ(card.rows().size(), 11u);
    EXPECT_TRUE(everyRowDrawn(card)) << card.rowsShown() << " of " << card.rows().size() << " rows drawn";
    const ui::TargetView& cards = frame->targetView();
    EXPECT_GE(cards.GetSize().y, cards.GetBestSize().y) << "the target's cards keep their room";
    // The frame itself must have grown: its client area still holds the minimum of the whole
    // layout, now with the taller card.
    EXPECT_GE(frame->GetClientSize().y, frame->GetSizer()->GetMinSize().y);

    // Removes entries by family, so eth0 and wlan0 keep their IPv4 addresses and stay listed.
    std::erase_if(tree.addresses, [](const net::InterfaceAddress& entry) { return entry.family == AF_INET6; });
    frame->network().refreshAdapters();
    pump(200);
    EXPECT_EQ(card.GetSize().y, usualHeight);
}

// A language picked while no adapter is present reaches the placeholder of both cards.
TEST_F(NetworkSection, TheNoAdapterPlaceholderSpeaksALanguagePickedLater)
{
    // Done before the window opens, so both cards start out on the placeholder and no adapter's
    // text was ever on them.
    removeInterface("eth0");
    removeInterface("wlan0");
    openFrame();
    ASSERT_EQ(frame->network().adapterCard()->valueText(), "Unavailable");
    ASSERT_EQ(applyLanguage("de"), "de");
    // Picking a language changes what later lookups return; texts already on the cards change only
    // when relabel sets them again.
    frame->relabel();
    const wxString german = frame->network().adapterCard()->valueText();
    const wxString trafficValue = frame->network().trafficCard()->valueText();
    // The language is shared by the process, so it goes back to English before the checks. The
    // German texts were copied out beforehand.
    applyLanguage("en");
    EXPECT_EQ(german, wxString::FromUTF8("Nicht verfügbar"));
    EXPECT_EQ(trafficValue, wxString::FromUTF8("Nicht verfügbar"));
}

TEST_F(NetworkSection, PausedScanningShowsItsReasonInTheWarningColourInPlaceOfTheVersion)
{
    openFrame();
    const wxStaticText& label = *frame->bottomBar().versionLabel();
    const wxString version = label.GetLabel();
    ASSERT_TRUE(version.StartsWith("VERSION "));

    // The queue takes ownership of the event and delivers it from the event loop, so the bar's
    // state changes only while pumping.
    wxQueueEvent(frame, new wxCommandEvent(ui::EVT_SCANNING_PAUSED, 0));
    ASSERT_TRUE(themed_gui::pumpUntil([&] { return frame->bottomBar().scanningPaused(); }));
    EXPECT_EQ(label.GetLabel(), "No network connection: scanning paused");
    EXPECT_EQ(label.GetForegroundColour(), appearance::themeForPainting().Warning());
    // A theme or language change keeps the warning.
    frame->applyAppearance();
    frame->relabel();
    EXPECT_EQ(label.GetLabel(), "No network connection: scanning paused");
    EXPECT_EQ(label.GetForegroundColour(), appearance::themeForPainting().Warning());

    wxQueueEvent(frame, new wxCommandEvent(ui::EVT_SCANNING_RESUMED, 0));
    ASSERT_TRUE(themed_gui::pumpUntil([&] { return !frame->bottomBar().scanningPaused(); }));
    EXPECT_EQ(label.GetLabel(), version);
    // The colour has to go back along with the text, or the version would stay in the warning
    // colour.
    EXPECT_EQ(label.GetForegroundColour(), appearance::themeForPainting().MutedText());
}

// A traffic monitor on a card of its own, with counters and a clock the test sets.
class TrafficMonitorCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new wxFrame(nullptr, wxID_ANY, "monitor");
        card = new ui::MetricCard(window, "NETWORK INTERFACE", 0);
        window->Show();
    }
    void TearDown() override
    {
        // The monitors go first because an attached one still points at the card, which the window
        // destroys.
        monitors.clear();
        window->Destroy();
        pump(50);
    }

    ui::TrafficMonitor& addMonitor(const std::string& name, std::uint64_t linkSpeed)
    {
        // Creates a monitor without a card. Its counters start at zero and valid, and its luid is
        // one more than its slot, so no two monitors share an interface.
        net::AdapterInfo adapter;
        adapter.name = name;
        adapter.linkSpeed = linkSpeed;
        adapter.linkSpeedText = net::formatLinkSpeed(linkSpeed);
        adapter.luid = monitors.size() + 1;
        adapter.present = true;
        const std::size_t slot = monitors.size();
        counters.push_back({0, 0, true});
        monitors.push_back(std::make_unique<ui::TrafficMonitor>(
            adapter, nullptr, [this, slot](const net::AdapterInfo&) { return counters[slot]; }, clock));
        return *monitors.back();
    }

    wxFrame* window = nullptr;
    ui::MetricCard* card = nullptr;
    SteppedClock clock;
    // Entry i feeds monitors[i]; tests change it between ticks to simulate traffic or a failed
    // reading.
    std::vector<net::TrafficCounters> counters;
    std::vector<std::unique_ptr<ui::TrafficMonitor>> monitors;
};

TEST_F(TrafficMonitorCard, AttachingShowsTheMonitorsOwnRatesAndHistory)
{
    ui::TrafficMonitor& gigabit = addMonitor("eth0", 1'000'000'000);
    ui::TrafficMonitor& quiet = addMonitor("eth1", 0);
    // Takes the first reading, so the three steps that follow give three rates and not two.
    gigabit.start();
    quiet.start();
    for (int i = 1; i <= 3; ++i) {
        clock.seconds += 1;
        // 61,687,000 bytes in a second are 493,496,000 bits, yet the card is expected to show
        // 50.0% of 1 Gbps. The gauge's full mark is thus about 123,374,000 bytes a second and not
        // the plain 125,000,000.
        counters[0].received += 61'687'000;
        counters[1].sent += 500;
        gigabit.Notify();
        quiet.Notify();
    }
    quiet.Notify();  // the clock did not move: no sample

    gigabit.attachCard(card);
    EXPECT_EQ(card->valueText(), "62 MB/s");
    EXPECT_EQ(card->subtitle(), wxString::FromUTF8("eth0 \u2022 50.0% of 1.0 Gbps"));
    EXPECT_NEAR(card->gaugeFraction(), 0.5, 1e-4);
    ASSERT_EQ(card->series().size(), 2u);
    // The series are in thousands of bytes per second, download first: 61,687,000 becomes 61,687.
    // Three values also show that the extra tick at an unchanged time added none.
    EXPECT_EQ(card->series()[0].values, (std::vector<double>{61'687, 61'687, 61'687}));
    EXPECT_EQ(card->series()[1].values, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(card->series()[0].capacity, 145u);

    // Detached before the other monitor takes the card, so that only one of them updates it.
    gigabit.attachCard(nullptr);
    quiet.attachCard(card);
    EXPECT_EQ(card->valueText(), "0.5 KB/s");
    EXPECT_EQ(card->subtitle(), "eth1");
    // A link speed of 0 means unknown: the gauge stays at zero and the subtitle is the bare name.
    EXPECT_EQ(card->gaugeFraction(), 0);
    EXPECT_EQ(card->series()[1].values, (std::vector<double>{0.5, 0.5, 0.5}));

    // Detached, the first monitor still samples.
    clock.seconds += 1;
    gigabit.Notify();
    EXPECT_EQ(gigabit.sampler().downloadHistory().size(), 4u);
    // The second monitor was not ticked, so its chart keeps three values while the detached one
    // reached four.
    EXPECT_EQ(card->series()[1].values.size(), 3u);
}

TEST_F(TrafficMonitorCard, UnreadableCountersShowTheAdapterIsGoneUntilTheyReturn)
{
    ui::TrafficMonitor& monitor = addMonitor("eth0", 100'000'000);
    monitor.start();
    monitor.attachCard(card);
    // A failed reading is marked by this flag, not by zero counts, which are ordinary values.
    counters[0].valid = false;
    clock.seconds += 1;
    monitor.Notify();
    EXPECT_EQ(card->valueText(), "Unavailable");
    EXPECT_EQ(card->subtitle(), "adapter is no longer present");

    // The failed tick must not move the starting point: 2000 bytes over two seconds make 1.0 KB/s.
    // Measured from the failed tick, it would be 2.0 KB/s.
    counters[0] = {2000, 0, true};
    clock.seconds += 1;
    monitor.Notify();
    EXPECT_EQ(card->valueText(), "1.0 KB/s");  // over the two seconds since the last good reading

    // A default adapter stands for having none, and its card text differs from that of an adapter
    // that has gone away.
    net::AdapterInfo placeholder;
    ui::TrafficMonitor empty(placeholder, card, [](const net::AdapterInfo&) { return net::TrafficCounters{}; }, clock);
    empty.attachCard(card);
    EXPECT_EQ(card->subtitle(), "no active network adapter");
}

TEST_F(TrafficMonitorCard, UpdateAdapterTakesOnlyTheSameInterface)
{
    ui::TrafficMonitor& monitor = addMonitor("eth0", 100'000'000);
    // A copy keeps the luid, so this is the same interface under a new name.
    net::AdapterInfo renamed = monitor.adapter();
    renamed.name = "lan0";
    net::AdapterInfo other = renamed;
    // Only the luid decides whether details belong to this monitor. With a different one the
    // update is ignored and the name stays eth0; with the same one the new name is taken.
    other.luid = 99;
    other.name = "other";
    monitor.updateAdapter(other);
    EXPECT_EQ(monitor.adapter().name, "eth0");
    monitor.updateAdapter(renamed);
    EXPECT_EQ(monitor.adapter().name, "lan0");
}

}  // namespace
