#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

#include "net/adapter_info.h"
#include "net/adapter_source.h"

class AppConfig;
class Clock;

namespace ui {

class MetricCard;
class PageIndicator;
class PagerArrowButton;
class TrafficMonitor;

// The network-interface section of the main window: the adapter list, one traffic
// monitor per adapter, the two interface cards and their pager. The adapter list is
// read again every few seconds.
class NetworkSection : public wxPanel {
public:
    static constexpr int kAdapterTimerId = 6001;
    static constexpr int kAdapterRefreshMs = 5000;

    // `config` may be null; it keeps the adapter last shown.
    NetworkSection(wxWindow* parent, std::shared_ptr<AppConfig> config, net::AdapterSource adapterSource,
                   const Clock& clock);
    ~NetworkSection() override;

    void selectAdapter(std::size_t index, bool save);
    void refreshAdapters();

    void applyTheme();
    void relabel();
    // Called when the adapter card's rows changed the height the section needs.
    void setOnHeightChanged(std::function<void()> handler) { onHeightChanged_ = std::move(handler); }

    MetricCard* trafficCard() const { return trafficCard_; }
    MetricCard* adapterCard() const { return adapterCard_; }
    PagerArrowButton* adapterPrevButton() const { return adapterPrevButton_; }
    PagerArrowButton* adapterNextButton() const { return adapterNextButton_; }
    PageIndicator* adapterIndicator() const { return adapterIndicator_; }
    const std::vector<net::AdapterInfo>& adapters() const { return adapters_; }
    const std::vector<std::unique_ptr<TrafficMonitor>>& trafficMonitors() const { return trafficMonitors_; }
    std::size_t selectedAdapter() const { return selectedAdapter_; }

private:
    void initAdapters();
    std::unique_ptr<TrafficMonitor> startMonitor(const net::AdapterInfo& adapter);
    void fillAdapterCard(const net::AdapterInfo& adapter);
    // Makes the adapter card tall enough for all its rows (never lower than the
    // traffic card).
    void fitAdapterCardHeight();
    void updateAdapterPager();
    void showNoAdapter();

    std::shared_ptr<AppConfig> config_;
    net::AdapterSource adapterSource_;
    const Clock& clock_;
    MetricCard* trafficCard_ = nullptr;
    MetricCard* adapterCard_ = nullptr;
    PagerArrowButton* adapterPrevButton_ = nullptr;
    PagerArrowButton* adapterNextButton_ = nullptr;
    PageIndicator* adapterIndicator_ = nullptr;
    std::vector<net::AdapterInfo> adapters_;
    std::vector<std::unique_ptr<TrafficMonitor>> trafficMonitors_;
    std::size_t selectedAdapter_ = 0;
    std::function<void()> onHeightChanged_;
    wxTimer adapterTimer_{this, kAdapterTimerId};
};

}  // namespace ui
