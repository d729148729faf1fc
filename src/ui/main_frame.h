#pragma once

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/scan_result.h"
#include "model/target.h"
#include "net/adapter_info.h"
#include "net/adapter_source.h"
#include "ui/popup_reopen_guard.h"

class AppConfig;
class Clock;
class DatabaseManager;
class OutageAlarm;
class ScanScheduler;
class TargetRegistry;
class wxIconizeEvent;
class wxStaticText;

namespace ui {

class CardPageView;
class CircleIconButton;
class ColorsPopup;
class DesktopAlarmOutputs;
class HostListPanel;
class MetricCard;
class PageIndicator;
class PagerArrowButton;
class PulseLogo;
class ServiceDetailPopup;
class SidebarActionButton;
class ThemedSeparator;
class TrafficMonitor;
class TrayIcon;
class WindowGeometryKeeper;

// The program's main window: the host list and its commands in a sidebar, the cards
// of the selected target, the network-interface section and a bottom bar.
class MainFrame : public wxFrame {
public:
    static constexpr int kAdapterTimerId = 6001;
    static constexpr int kAdapterRefreshMs = 5000;
    static constexpr int kSidebarWidth = 220;

    // `config` and `database` may be null. Tests pass a registry, a clock and adapters
    // of their own; the program uses the process-wide ones and the machine's adapters.
    MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database);
    MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
              TargetRegistry& registry, const Clock& clock,
              net::AdapterSource adapterSource = net::machineAdapterSource());
    ~MainFrame() override;

    // The scheduler whose results this window takes; it outlives the window.
    void setScheduler(ScanScheduler* scheduler) { scheduler_ = scheduler; }

    void showTarget(std::size_t index);
    void showNoTargets();
    void reloadTargets(std::size_t wantedIndex);
    void refreshUptimeCard(bool force);
    void applyAppearance();
    void relabel();
    void onDeleteTarget(std::size_t index);
    void updateTrayIcon();
    void removeTrayIcon();
    // The Export and Import commands, with their file dialogs and messages; the
    // Settings dialog's buttons lead here. The two below them start after the dialog.
    void onExport();
    void onImport();
    void exportHostsTo(const wxString& path);
    void importHostsFrom(const wxString& path);
    void selectAdapter(std::size_t index, bool save);
    void refreshAdapters();
    void openSettings();
    void toggleColorsPopup();
    void closeColorsPopup();

    // What the window shows, for tests.
    const std::vector<Target>& targets() const { return targets_; }
    std::size_t selectedTarget() const { return selectedTarget_; }
    HostListPanel* hostList() const { return hostList_; }
    SidebarActionButton* addTargetButton() const { return addTargetButton_; }
    CardPageView* cardPages() const { return cardPages_; }
    MetricCard* uptimeCard() const { return uptimeCard_; }
    const std::vector<MetricCard*>& serviceCards() const { return serviceCards_; }
    MetricCard* trafficCard() const { return trafficCard_; }
    MetricCard* adapterCard() const { return adapterCard_; }
    wxPanel* contentPanel() const { return contentPanel_; }
    TrayIcon* trayIcon() const { return trayIcon_.get(); }
    int trayState() const { return trayState_; }
    const std::vector<net::AdapterInfo>& adapters() const { return adapters_; }
    const std::vector<std::unique_ptr<ui::TrafficMonitor>>& trafficMonitors() const { return trafficMonitors_; }
    std::size_t selectedAdapter() const { return selectedAdapter_; }
    bool scanningPaused() const { return scanningPaused_; }
    wxStaticText* versionLabel() const { return versionLabel_; }
    PagerArrowButton* adapterPrevButton() const { return adapterPrevButton_; }
    PagerArrowButton* adapterNextButton() const { return adapterNextButton_; }
    PageIndicator* adapterIndicator() const { return adapterIndicator_; }
    ColorsPopup* colorsPopup() const { return colorsPopup_; }
    ServiceDetailPopup* detailPopup() const { return openDetailPopup_; }
    MetricCard* detailCard() const { return openDetailCard_; }

private:
    // The newest stored results of one service; empty without a database or when a row is damaged.
    std::vector<ScanResult> storedHistory(const std::string& hostname, const std::string& serviceName, int limit);
    void buildSidebar();
    void fitSidebarToLabels();
    void buildContent();
    void fitInitialSize();
    void wireHostList();
    void refreshServiceCard(const Service& service, const Target& target, const ScanResult* result);
    void updateServiceCard(std::size_t cardIndex, const std::string& serviceName, const wxString& subtitle,
                           const ScanResult* result);
    void initAdapters();
    void bindScanPause();
    void showScanningPaused(bool paused);
    // The version, or while scanning is paused the reason.
    wxString bottomBarText() const;
    wxString trayTooltip() const;
    void fillAdapterCard(const net::AdapterInfo& adapter);
    void updateAdapterPager();
    void showNoAdapter();
    std::unique_ptr<ui::TrafficMonitor> startMonitor(const net::AdapterInfo& adapter);
    wxString versionText() const;
    void restoreFromTray();

    void onScanResults(wxCommandEvent& event);
    void onAddTarget();
    void onEditTarget(std::size_t index);
    void openLog();
    void openHelp();
    void openAbout();
    void openServiceDetail(std::size_t cardIndex);
    void closeServiceDetail();
    // Before the cards of a target go: no popup may point at them afterwards.
    void forgetDetailCards();
    void onClose(wxCloseEvent& event);
    void onIconize(wxIconizeEvent& event);
    void onSystemColours(wxSysColourChangedEvent& event);

    std::shared_ptr<AppConfig> config_;
    TargetRegistry& registry_;
    const Clock& clock_;
    wxPanel* sidebar_ = nullptr;
    wxPanel* contentPanel_ = nullptr;
    HostListPanel* hostList_ = nullptr;
    PulseLogo* pulseLogo_ = nullptr;
    SidebarActionButton* addTargetButton_ = nullptr;
    SidebarActionButton* settingsButton_ = nullptr;
    SidebarActionButton* colorsButton_ = nullptr;
    ThemedSeparator* sidebarColumnSeparator_ = nullptr;
    ThemedSeparator* sidebarRowSeparator_ = nullptr;
    ThemedSeparator* contentSeparatorTop_ = nullptr;
    ThemedSeparator* contentSeparatorBottom_ = nullptr;
    std::unique_ptr<TrayIcon> trayIcon_;
    int trayState_ = 0;
    std::unique_ptr<DesktopAlarmOutputs> alarmOutputs_;
    std::unique_ptr<OutageAlarm> alarm_;
    ServiceDetailPopup* openDetailPopup_ = nullptr;
    MetricCard* openDetailCard_ = nullptr;
    ServiceDetailPopup* closingDetailPopup_ = nullptr;
    MetricCard* lastClosedDetailCard_ = nullptr;
    PopupReopenGuard detailReopenGuard_{std::chrono::milliseconds(250)};
    MetricCard* uptimeCard_ = nullptr;
    std::int64_t lastUptimeRefresh_ = 0;
    std::vector<MetricCard*> serviceCards_;
    MetricCard* trafficCard_ = nullptr;
    MetricCard* adapterCard_ = nullptr;
    PagerArrowButton* adapterPrevButton_ = nullptr;
    PagerArrowButton* adapterNextButton_ = nullptr;
    PageIndicator* adapterIndicator_ = nullptr;
    wxStaticText* versionLabel_ = nullptr;
    CircleIconButton* logButton_ = nullptr;
    CircleIconButton* helpButton_ = nullptr;
    CircleIconButton* aboutButton_ = nullptr;
    std::shared_ptr<DatabaseManager> database_;
    ScanScheduler* scheduler_ = nullptr;
    std::vector<Target> targets_;
    std::size_t selectedTarget_ = 0;
    std::map<std::string, std::size_t> cardIndexByService_;
    std::map<std::string, std::vector<double>> historyByService_;
    CardPageView* cardPages_ = nullptr;
    std::unique_ptr<WindowGeometryKeeper> geometryKeeper_;
    net::AdapterSource adapterSource_;
    std::vector<net::AdapterInfo> adapters_;
    std::vector<std::unique_ptr<ui::TrafficMonitor>> trafficMonitors_;
    std::size_t selectedAdapter_ = 0;
    wxTimer adapterTimer_{this, kAdapterTimerId};
    ColorsPopup* colorsPopup_ = nullptr;
    ColorsPopup* closingColorsPopup_ = nullptr;
    PopupReopenGuard colorsReopenGuard_{std::chrono::milliseconds(200)};
    bool scanningPaused_ = false;
};

}  // namespace ui
