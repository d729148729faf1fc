/*
 * Shows one network adapter at a time in two cards, with arrow buttons and a page indicator to
 * move between adapters. A traffic monitor is started for each listed adapter, and selecting one
 * detaches the previous monitor from the traffic card and attaches its own. The adapter list and
 * the monitor list share their indexes, so they are filled together at the start and replaced
 * together on a refresh. A repeating timer reads the adapters again and, when a plan reports a
 * change, carries over the monitors it can and starts the others anew.
 */
#include "ui/main_window/network_section.h"

#include <wx/sizer.h>

#include <algorithm>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "config/app_config.h"
#include "i18n/translate.h"
#include "net/adapter_refresh.h"
#include "net/adapter_texts.h"
#include "ui/controls/page_indicator.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/metric_card.h"
#include "ui/traffic_monitor.h"

namespace ui {
namespace {

// In DIP. Both cards start with this minimum height, and it is the floor when the adapter card is
// fitted to its rows.
constexpr double kCardHeight = 250;

// The separator goes in front of a part once there is text before it, so "a" and "b" with ", "
// give "a, b", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

}  // namespace

// The clock is kept as a reference and handed to each monitor, so it must outlive this section.
// The cards and pager controls are created before `initAdapters`, which fills them at once.
NetworkSection::NetworkSection(wxWindow* parent, std::shared_ptr<AppConfig> config, net::AdapterSource adapterSource,
                               const Clock& clock)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      config_(std::move(config)),
      adapterSource_(std::move(adapterSource)),
      clock_(clock) {
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    trafficCard_ = new MetricCard(this, _("NETWORK INTERFACE"), 0);
    adapterCard_ = new MetricCard(this, _("INTERFACE"), 2);
    trafficCard_->SetMinSize(wxSize(trafficCard_->GetMinSize().x, d(kCardHeight)));
    // Narrower than a service card, so that both fit beside each other in a small window.
    adapterCard_->SetMinSize(wxSize(d(200), d(kCardHeight)));
    adapterPrevButton_ = new PagerArrowButton(this, wxLEFT);
    adapterNextButton_ = new PagerArrowButton(this, wxRIGHT);
    adapterIndicator_ = new PageIndicator(this);

    auto* interfaceRow = new wxBoxSizer(wxHORIZONTAL);
    // The spare width is shared 3 to 2 between the traffic card and the adapter card.
    interfaceRow->Add(trafficCard_, 3, wxEXPAND | wxRIGHT, d(8));
    interfaceRow->Add(adapterCard_, 2, wxEXPAND);
    auto* pagerRow = new wxBoxSizer(wxHORIZONTAL);
    pagerRow->Add(adapterPrevButton_, 0, wxEXPAND);
    pagerRow->Add(interfaceRow, 1, wxEXPAND);
    pagerRow->Add(adapterNextButton_, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(pagerRow, 1, wxEXPAND);
    column->Add(adapterIndicator_, 0, wxEXPAND);
    SetSizer(column);
    initAdapters();
}

// The monitors draw into the traffic card; they stop before it goes.
NetworkSection::~NetworkSection() = default;

// Starts the monitors before the first selection, because `selectAdapter` looks up a monitor under
// the adapter's index. That first selection also saves, so when the saved adapter is not the one
// chosen, the setting takes the name of the one shown.
void NetworkSection::initAdapters() {
    adapterPrevButton_->setOnClick([this] {
        // The index is unsigned: 0 - 1 would wrap round to a huge number. The next button needs no
        // such check, since `selectAdapter` ignores an index past the end.
        if (selectedAdapter_ > 0) selectAdapter(selectedAdapter_ - 1, true);
    });
    adapterNextButton_->setOnClick([this] { selectAdapter(selectedAdapter_ + 1, true); });
    adapterIndicator_->setOnPage([this](std::uint64_t index) { selectAdapter(static_cast<std::size_t>(index), true); });
    adapters_ = adapterSource_.enumerate();
    for (const net::AdapterInfo& adapter : adapters_) trafficMonitors_.push_back(startMonitor(adapter));
    if (adapters_.empty()) showNoAdapter();
    else selectAdapter(net::indexOfSavedAdapter(adapters_, config_ ? config_->adapter() : std::string()), true);
    // The timer is owned by this panel and sends its events here under this id. It is a member, so
    // it stops when the section is destroyed.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { refreshAdapters(); }, kAdapterTimerId);
    adapterTimer_.Start(kAdapterRefreshMs, wxTIMER_CONTINUOUS);
}

// A new monitor runs without a card; the caller attaches the traffic card only to the selected
// one.
std::unique_ptr<TrafficMonitor> NetworkSection::startMonitor(const net::AdapterInfo& adapter) {
    auto monitor = std::make_unique<TrafficMonitor>(adapter, nullptr, adapterSource_.readCounters, clock_);
    monitor->start();
    return monitor;
}

// An index past the end changes nothing. The old monitor lets go of the traffic card before the
// new one gets it, so that two monitors never share it. With `save`, the adapter's name is stored
// rather than its index, and only if it differs from the name already there.
void NetworkSection::selectAdapter(std::size_t index, bool save) {
    if (index >= adapters_.size()) return;
    if (selectedAdapter_ < trafficMonitors_.size()) trafficMonitors_[selectedAdapter_]->attachCard(nullptr);
    selectedAdapter_ = index;
    trafficMonitors_[index]->attachCard(trafficCard_);
    fillAdapterCard(adapters_[index]);
    updateAdapterPager();
    if (save && config_ && config_->adapter() != adapters_[index].name) config_->setAdapter(adapters_[index].name);
}

void NetworkSection::fillAdapterCard(const net::AdapterInfo& adapter) {
    if (!adapter.present) {
        adapterCard_->setUnavailable(wxString::FromUTF8(net::noActiveAdapterText()));
        // The rows of the adapter shown before would describe nothing.
        adapterCard_->setRows({});
        fitAdapterCardHeight();
        return;
    }
    // The IPv4 address comes first; the first IPv6 address stands in only when there is no IPv4
    // one. With neither, the empty IPv4 text is shown.
    const std::string& shownAddress = !adapter.ipv4Address.empty() || adapter.ipv6Addresses.empty()
                                          ? adapter.ipv4Address
                                          : adapter.ipv6Addresses.front();
    adapterCard_->setValue(wxString::FromUTF8(shownAddress), wxString::FromUTF8(net::adapterKindText(adapter.description)),
                           false);
    std::vector<CardRow> rows{{tr("Adapter"), adapter.name}, {tr("MAC"), adapter.mac}};
    // Details the adapter doesn't have get no row, so the number of rows varies from adapter to
    // adapter and the height is fitted again at the end.
    if (!adapter.subnetMask.empty()) rows.push_back({tr("Subnet mask"), adapter.subnetMask});
    if (!adapter.gateway.empty()) rows.push_back({tr("Gateway"), adapter.gateway});
    if (!adapter.dnsServers.empty()) rows.push_back({tr("DNS"), joined(adapter.dnsServers, ", ")});
    if (!adapter.linkSpeedText.empty()) rows.push_back({tr("Link speed"), adapter.linkSpeedText});
    // Every IPv6 address gets a row, even the first one when it is already shown as the card's
    // value.
    for (const std::string& address : adapter.ipv6Addresses) rows.push_back({tr("IPv6"), address});
    adapterCard_->setRows(rows);
    fitAdapterCardHeight();
}

// Must run after `setRows`, as it measures the rows now in the card. At 100 % scaling, rows
// needing 310 pixels give a height of 310, and rows needing 180 give 250, so the card also shrinks
// back.
void NetworkSection::fitAdapterCardHeight() {
    const wxSize least = adapterCard_->GetMinSize();
    const int height =
        std::max(static_cast<int>(appearance::dip(this, kCardHeight)), adapterCard_->heightForRows());
    // Without this, each refill would make the owner lay out the window again for nothing.
    if (height == least.y) return;
    adapterCard_->SetMinSize(wxSize(least.x, height));
    if (onHeightChanged_) onHeightChanged_();
}

void NetworkSection::updateAdapterPager() {
    const std::size_t count = adapters_.size();
    adapterPrevButton_->Enable(selectedAdapter_ != 0);
    // Written as a sum because `count - 1` would wrap round with no adapters. With 3 adapters and
    // index 1, both arrows are enabled and the range reads from 2 to 2 of 3.
    adapterNextButton_->Enable(selectedAdapter_ + 1 < count);
    adapterIndicator_->setPages(count, selectedAdapter_);
    const auto position = static_cast<long long>(selectedAdapter_ + 1);
    adapterIndicator_->setRangeText(position, position, static_cast<long long>(count));
}

void NetworkSection::showNoAdapter() {
    fillAdapterCard(net::AdapterInfo{});
    trafficCard_->setUnavailable(wxString::FromUTF8(net::noActiveAdapterText()));
    // Nothing is measured, so the last adapter's chart and gauge go too.
    trafficCard_->setSeries({});
    trafficCard_->clearGauge();
    // Index 0 is then also the starting point if a later refresh finds adapters again.
    selectedAdapter_ = 0;
    updateAdapterPager();
}

// Runs on each timer tick. The plan compares the old list with the fresh one: `reusedFrom[i]` is
// the old index whose monitor fits `fresh[i]`, or nothing for an adapter that needs a new monitor.
void NetworkSection::refreshAdapters() {
    std::vector<net::AdapterInfo> fresh = adapterSource_.enumerate();
    const net::AdapterRefreshPlan plan = net::planAdapterRefresh(adapters_, fresh, selectedAdapter_);
    if (!plan.changed) return;
    std::vector<std::unique_ptr<TrafficMonitor>> monitors;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const std::optional<std::size_t> old = plan.reusedFrom[i];
        // A monitor that has been moved out leaves a null pointer behind, so an old index can't
        // hand over the same monitor twice.
        if (old && trafficMonitors_[*old]) {
            monitors.push_back(std::move(trafficMonitors_[*old]));
            // Every reused monitor is detached, the selected one too; the traffic card is attached
            // again below, once the new selection is known.
            monitors.back()->attachCard(nullptr);
            monitors.back()->updateAdapter(fresh[i]);
        } else {
            monitors.push_back(startMonitor(fresh[i]));
        }
    }
    // Both lists change together so that their indexes keep matching. Monitors that were not
    // carried over are destroyed with the old list.
    adapters_ = std::move(fresh);
    trafficMonitors_ = std::move(monitors);
    if (adapters_.empty()) {
        showNoAdapter();
        return;
    }
    // Set directly and not through `selectAdapter`, which would use the old index on the new
    // monitors. The setting isn't written either, so an adapter that drops out for a while stays
    // the saved one.
    selectedAdapter_ = plan.selected;
    trafficMonitors_[selectedAdapter_]->attachCard(trafficCard_);
    fillAdapterCard(adapters_[selectedAdapter_]);
    updateAdapterPager();
}

void NetworkSection::applyTheme() {
    SetBackgroundColour(appearance::themeForPainting().Background());
    for (wxWindow* window : std::vector<wxWindow*>{this, adapterPrevButton_, adapterNextButton_, adapterIndicator_,
                                                   trafficCard_, adapterCard_})
        window->Refresh();
}

// The row labels are translated texts as well, so the adapter card is filled again and not just
// retitled.
void NetworkSection::relabel() {
    adapterCard_->setTitle(_("INTERFACE"));
    trafficCard_->setTitle(_("NETWORK INTERFACE"));
    if (selectedAdapter_ < adapters_.size()) fillAdapterCard(adapters_[selectedAdapter_]);
    else showNoAdapter();
}

}  // namespace ui
