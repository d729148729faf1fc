#pragma once

#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>

#include "net/adapter_source.h"

class AppConfig;
class Clock;
class DatabaseManager;
class HistoryUpkeep;
class CertificateWatch;
class OutageAlarm;
class OutageMonitor;
namespace metrics {
class MetricsEndpoint;
}
class ScanScheduler;
class TargetRegistry;

namespace ui {

class BottomBar;
class DesktopAlarmOutputs;
class HostsExchangeCommands;
class KeyboardShortcuts;
class NetworkSection;
class Sidebar;
class SidebarEdgeDrag;
class TargetView;
class ThemedSeparator;
class TraySection;
class WindowGeometryKeeper;

// The program's main window, made of sections: the sidebar with the host list and its
// commands, the cards of the selected target, the network-interface section, the
// bottom bar and the notification-area icon. The frame builds and wires them and
// does what concerns the whole window: appearance, labels after a language change,
// the Settings dialog and closing.
class MainFrame : public wxFrame {
public:
    // `config` and `database` may be null. Tests pass a registry, a clock and adapters
    // of their own; the program uses the process-wide ones and the machine's adapters.
    MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database);
    MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
              TargetRegistry& registry, const Clock& clock,
              net::AdapterSource adapterSource = net::machineAdapterSource());
    ~MainFrame() override;

    // The scheduler whose results this window takes; it outlives the window.
    void setScheduler(ScanScheduler* scheduler) { scheduler_ = scheduler; }
    // The history upkeep that Settings shows and steers; it outlives the window.
    void setHistoryUpkeep(HistoryUpkeep* upkeep) { historyUpkeep_ = upkeep; }
    // The metrics endpoint learns of outages from the alarm; Settings changes it.
    void setMetrics(metrics::MetricsEndpoint* endpoint) { metrics_ = endpoint; }

    void applyAppearance();
    void relabel();
    void openSettings();
    // The Outages window, modal; the bottom bar's button and Ctrl+O open it.
    void openOutages();

    Sidebar& sidebar() const { return *sidebar_; }
    TargetView& targetView() const { return *targetView_; }
    NetworkSection& network() const { return *network_; }
    BottomBar& bottomBar() const { return *bottomBar_; }
    TraySection& tray() const { return *tray_; }
    HostsExchangeCommands& exchange() const { return *exchange_; }
    wxPanel* contentPanel() const { return contentPanel_; }
    SidebarEdgeDrag& sidebarEdge() const { return *sidebarEdge_; }

    // The smallest client size, in DIP: a 1366 × 768 laptop screen holds the window
    // with its decorations and a panel.
    static constexpr int kMinClientWidth = 960;
    static constexpr int kMinClientHeight = 600;
    const OutageMonitor* outageMonitor() const { return outageMonitor_.get(); }

private:
    void buildContent(net::AdapterSource adapterSource);
    void fitInitialSize();
    // The least size follows what the content needs now; a smaller window grows to it.
    void fitMinSize();
    void wireSections();
    int alarmTrayState() const;
    void onScanResults(wxCommandEvent& event);
    void onScanningPaused(bool paused);
    // The user's pause: the scheduler starts no probe, the bottom bar and the tray say so.
    void setMonitoringPaused(bool paused);
    void onClose(wxCloseEvent& event);

    std::shared_ptr<AppConfig> config_;
    std::shared_ptr<DatabaseManager> database_;
    TargetRegistry& registry_;
    const Clock& clock_;
    ScanScheduler* scheduler_ = nullptr;
    HistoryUpkeep* historyUpkeep_ = nullptr;
    metrics::MetricsEndpoint* metrics_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    wxPanel* contentPanel_ = nullptr;
    TargetView* targetView_ = nullptr;
    ThemedSeparator* contentSeparatorTop_ = nullptr;
    NetworkSection* network_ = nullptr;
    ThemedSeparator* contentSeparatorBottom_ = nullptr;
    BottomBar* bottomBar_ = nullptr;
    std::unique_ptr<DesktopAlarmOutputs> alarmOutputs_;
    std::unique_ptr<OutageAlarm> alarm_;
    std::unique_ptr<CertificateWatch> certificateWatch_;
    std::unique_ptr<OutageMonitor> outageMonitor_;
    bool scanningPaused_ = false;
    std::unique_ptr<TraySection> tray_;
    std::unique_ptr<HostsExchangeCommands> exchange_;
    std::unique_ptr<SidebarEdgeDrag> sidebarEdge_;
    std::unique_ptr<KeyboardShortcuts> shortcuts_;
    std::unique_ptr<WindowGeometryKeeper> geometryKeeper_;
};

}  // namespace ui
