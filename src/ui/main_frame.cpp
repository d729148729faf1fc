/*
 * Builds the main window, with a sidebar beside a content panel, and connects its sections with
 * the tray, the shortcuts and the alarm helpers. Callbacks set in the constructor and in
 * wireSections() bring what happens in one section to the others by way of this frame. Scan
 * results are announced by an event; onScanResults() then takes them from the scheduler and passes
 * them through the outage monitor and the alarm before the views show them. The configuration, the
 * outage monitor and the scheduler may be absent, so they are tested before a method is called on
 * them.
 */
#include "ui/main_frame.h"

#include <wx/iconbndl.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>
#include <map>

#include "alerting/certificate_watch.h"
#include "alerting/outage_alarm.h"
#include "metrics/metrics_endpoint.h"
#include "outages/host_condition.h"
#include "outages/outage_monitor.h"
#include "ui/host_list_marks.h"
#include "ui/outages_window.h"
#include "appearance/dip_scale.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "desktop/desktop_alarm_outputs.h"
#include "desktop/status_icon.h"
#include "scheduling/scan_scheduler.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "ui/controls/themed_separator.h"
#include "ui/controls/tooltip_style.h"
#include "ui/controls/window_chrome.h"
#include "ui/main_window/bottom_bar.h"
#include "ui/main_window/hosts_exchange_commands.h"
#include "ui/main_window/keyboard_shortcuts.h"
#include "ui/main_window/network_section.h"
#include "ui/main_window/sidebar.h"
#include "ui/main_window/sidebar_edge_drag.h"
#include "ui/main_window/target_view.h"
#include "ui/main_window/tray_section.h"
#include "ui/message_dialog.h"
#include "ui/scan_event_sink.h"
#include "ui/window_geometry_keeper.h"

namespace ui {
namespace {

wxIconBundle windowIcons() {
    wxIconBundle icons;
    for (int size : {16, 24, 32, 48, 64, 128}) icons.AddIcon(drawStatusIcon(size, 1));
    return icons;
}

}  // namespace

// Runs the other constructor with TargetRegistry::instance() and systemClock(); that one takes
// both as arguments, so a caller can supply its own.
MainFrame::MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database)
    : MainFrame(std::move(config), std::move(database), TargetRegistry::instance(), systemClock()) {}

MainFrame::MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
                     TargetRegistry& registry, const Clock& clock, net::AdapterSource adapterSource)
    : wxFrame(nullptr, wxID_ANY, "Skerrywatch", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, "frame"),
      config_(std::move(config)),
      database_(std::move(database)),
      registry_(registry),
      clock_(clock),
      alarmOutputs_(std::make_unique<DesktopAlarmOutputs>(this)) {
    SetIcons(windowIcons());
    // The shared pointers passed in have been moved from by now, so the body has to use config_
    // and database_. Without a configuration outageMonitor_ stays null. The monitor gets a plain
    // pointer to the alarm outputs, which therefore have to outlive it.
    if (config_)
        outageMonitor_ = std::make_unique<OutageMonitor>(*config_, database_, alarmOutputs_.get(),
                                                         OutageMonitor::Seams{&clock_, {}});
    // Given once, before any child exists, the font and text colour are inherited by
    // every child; left unset, each paint asks the toolkit's style machinery again.
    SetFont(GetFont());
    SetForegroundColour(GetForegroundColour());
    sidebar_ = new Sidebar(this, config_, registry_, clock_);
    buildContent(std::move(adapterSource));
    auto* frameSizer = new wxBoxSizer(wxHORIZONTAL);
    frameSizer->Add(sidebar_, 0, wxEXPAND);
    frameSizer->Add(contentPanel_, 1, wxEXPAND);
    frameSizer->SetMinSize(wxSize(static_cast<int>(appearance::dip(this, kMinClientWidth)),
                                  static_cast<int>(appearance::dip(this, kMinClientHeight))));
    SetSizer(frameSizer);
    fitInitialSize();

    // tray_ has to exist before wireSections() and applyAppearance() call it. alarm_ is made
    // later, and until then alarmTrayState() answers 0.
    tray_ = std::make_unique<TraySection>(*this, config_, [this] { return alarmTrayState(); });
    exchange_ = std::make_unique<HostsExchangeCommands>(*this, database_, registry_,
                                                        [this] { sidebar_->reloadTargets(0); });
    sidebarEdge_ = std::make_unique<SidebarEdgeDrag>(*this, *sidebar_, *contentPanel_);
    wireSections();
    bottomBar_->setOnOpenOutages([this] { openOutages(); });
    if (outageMonitor_) {
        // Both lambdas keep a reference into outageMonitor_, so they may be called only while that
        // monitor exists. scanningPaused_ is read through this at each call, so a refresh of the
        // sidebar picks up its current value.
        const OutageTracker& tracker = outageMonitor_->tracker();
        sidebar_->setHostStateSources(
            [this, &tracker](const Target& target) { return hostCondition(target, tracker, scanningPaused_); },
            [this, &tracker](const Target& target) { return hostTooltip(target, tracker, scanningPaused_); });
    }
    // Called after wireSections(), so the callback that passes a target on to the target view is
    // already set.
    sidebar_->showSavedTarget();

    alarm_ = std::make_unique<OutageAlarm>(config_.get(), alarmOutputs_.get());
    certificateWatch_ = std::make_unique<CertificateWatch>(config_.get(), alarmOutputs_.get(), clock_);
    targetView_->setCertificateWarningDays(config_ ? config_->certificateWarningDays() : 0);
    applyAppearance();
    geometryKeeper_ = std::make_unique<WindowGeometryKeeper>(*this);
    geometryKeeper_->restore(config_.get());
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::onClose, this);
}

MainFrame::~MainFrame() {
    // These helpers were given references to the frame or its sections, callbacks into them, or
    // plain pointers to the alarm outputs. Resetting them here fixes their order whatever the
    // order of the members, while the child windows still exist: the base class destroys those
    // only after this body and the members are done.
    shortcuts_.reset();
    certificateWatch_.reset();
    alarm_.reset();
    outageMonitor_.reset();
    tray_.reset();
    sidebarEdge_.reset();
}

void MainFrame::buildContent(net::AdapterSource adapterSource) {
    contentPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                                "panel");
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    targetView_ = new TargetView(contentPanel_, database_, clock_);
    contentSeparatorTop_ = new ThemedSeparator(contentPanel_, wxHORIZONTAL);
    network_ = new NetworkSection(contentPanel_, config_, std::move(adapterSource), clock_);
    contentSeparatorBottom_ = new ThemedSeparator(contentPanel_, wxHORIZONTAL);
    bottomBar_ = new BottomBar(contentPanel_);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The target view has the only non-zero proportion, so it takes the spare height while the
    // other rows keep their own.
    column->Add(targetView_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d(8));
    column->Add(contentSeparatorTop_, 0, wxEXPAND | wxLEFT | wxRIGHT, d(16));
    column->Add(network_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d(12));
    column->Add(contentSeparatorBottom_, 0, wxEXPAND | wxLEFT | wxRIGHT, d(16));
    column->Add(bottomBar_, 0, wxEXPAND | wxLEFT | wxRIGHT, d(12));
    contentPanel_->SetSizer(column);
}

void MainFrame::fitMinSize() {
    const wxSize fitting = GetSizer()->GetMinSize();
    // The sizer measures the client area while SetMinSize() counts the title bar and borders too,
    // hence the conversion.
    SetMinSize(ClientToWindowSize(fitting));
    const wxSize client = GetClientSize();
    // Grows the window where it is too small but does not shrink it: a client area of 1000 by 600
    // with a needed 900 by 640 becomes 1000 by 640.
    if (client.x < fitting.x || client.y < fitting.y)
        SetClientSize(wxSize(std::max(client.x, fitting.x), std::max(client.y, fitting.y)));
    // A section can change its height while the window keeps its size, and then no size event
    // would redo the layout, so both levels are laid out here.
    Layout();
    contentPanel_->Layout();
}

void MainFrame::fitInitialSize() {
    const wxSize fitting = GetSizer()->GetMinSize();
    SetMinSize(ClientToWindowSize(fitting));
    const wxSize wanted(static_cast<int>(appearance::dip(this, 1280)), static_cast<int>(appearance::dip(this, 780)));
    // The larger value wins on each axis: a wanted 1280 by 780 and a needed 1300 by 700 give 1300
    // by 780.
    SetClientSize(wxSize(std::max(wanted.x, fitting.x), std::max(wanted.y, fitting.y)));
}

void MainFrame::wireSections() {
    sidebar_->setOnShowTarget([this](const Target* target) {
        if (target) targetView_->showTarget(*target);
        else targetView_->showNoTarget();
    });
    sidebar_->setOnOpenSettings([this] { openSettings(); });
    sidebar_->setOnAppearanceChanged([this] { applyAppearance(); });
    sidebar_->setOnPageCards([this](int direction) { targetView_->pageCards(direction); });
    network_->setOnHeightChanged([this] { fitMinSize(); });
    targetView_->setOnHeightChanged([this] { fitMinSize(); });
    // scheduler_ is tested when the command is used and not while wiring, so a scheduler that is
    // set later is found.
    const auto scanNow = [this] {
        if (scheduler_) scheduler_->scanNow();
    };
    // The bottom bar is asked for the current state, so the tray and the shortcut toggle the same
    // value.
    const auto togglePause = [this] { setMonitoringPaused(!bottomBar_->monitoringPaused()); };
    tray_->setScanNowCallback(scanNow);
    tray_->setPauseCallback(togglePause);
    shortcuts_ = std::make_unique<KeyboardShortcuts>(
        *this, std::map<Shortcut, std::function<void()>>{
                   {Shortcut::AddTarget, [this] { sidebar_->onAddTarget(); }},
                   {Shortcut::Settings, [this] { openSettings(); }},
                   {Shortcut::Help, [this] { bottomBar_->openHelp(); }},
                   {Shortcut::Log, [this] { bottomBar_->openLog(); }},
                   {Shortcut::Outages, [this] { openOutages(); }},
                   {Shortcut::ScanNow, scanNow},
                   {Shortcut::PauseMonitoring, togglePause},
                   {Shortcut::Quit, [this] { Close(); }}});
    Bind(EVT_SCAN_RESULTS_READY, &MainFrame::onScanResults, this);
    Bind(EVT_SCANNING_PAUSED, [this](wxCommandEvent&) { onScanningPaused(true); });
    Bind(EVT_SCANNING_RESUMED, [this](wxCommandEvent&) { onScanningPaused(false); });
}

int MainFrame::alarmTrayState() const {
    return alarm_ ? trayStateFor(alarm_->hasResults(), alarm_->outageCount()) : 0;
}

void MainFrame::onScanResults(wxCommandEvent&) {
    if (!scheduler_) return;
    const std::vector<ScanResult> results = scheduler_->takeResults();
    // The order matters from here on. The monitor goes first because the alarm takes its flags, an
    // empty vector without a monitor, and because the metrics and the sidebar's host states are
    // read from its tracker. The tray follows the alarm, whose result and outage count make up
    // alarmTrayState().
    const std::vector<bool> inOutage =
        outageMonitor_ ? outageMonitor_->processResults(results, sidebar_->targets()) : std::vector<bool>{};
    alarm_->processResults(results, sidebar_->targets(), inOutage);
    if (metrics_ && outageMonitor_) metrics_->state().setOutages(metrics::openOutages(outageMonitor_->tracker()));
    certificateWatch_->processResults(results);
    tray_->noteAlarmState();
    sidebar_->refreshHostStates(results);
    targetView_->showResults(results);
}

// While the scheduler has paused scanning because the machine has no active network
// adapter, the bottom bar and the tray icon's tooltip say so.
void MainFrame::openOutages() {
    // The window can live on the stack because ShowModal() returns only once it has been closed.
    OutagesWindow window(this, database_, clock_);
    window.ShowModal();
}

void MainFrame::onScanningPaused(bool paused) {
    // Set before the refresh, since the sidebar's host state sources read this member.
    scanningPaused_ = paused;
    sidebar_->refreshHostStates();
    // When the bottom bar answers false, neither the layout nor the tray is touched.
    if (!bottomBar_->showScanningPaused(paused)) return;
    contentPanel_->Layout();
    tray_->setScanningPaused(paused);
}

void MainFrame::setMonitoringPaused(bool paused) {
    if (scheduler_) scheduler_->setMonitoringPaused(paused);
    if (bottomBar_->showMonitoringPaused(paused)) contentPanel_->Layout();
    tray_->setMonitoringPaused(paused);
}

void MainFrame::applyAppearance() {
    // Without a theme registry there is no palette state worth keeping.
    if (config_ && appearance::activeThemeRegistry()) {
        config_->setTheme(appearance::currentThemeIndex());
        config_->setSaturation(appearance::saturationLevel());
        config_->setBloom(appearance::bloom());
        config_->setBoldBorders(appearance::boldBorders());
    }
    const appearance::Theme& theme = appearance::themeForPainting();
    SetBackgroundColour(theme.Background());
    contentPanel_->SetBackgroundColour(theme.Background());
    sidebar_->applyTheme();
    targetView_->applyTheme();
    network_->applyTheme();
    bottomBar_->applyTheme();
    applyTitleBarColours(*this, theme.IsDark(), theme.Chrome(), theme.Text(), theme.Chrome());
    applyTooltipStyle(theme);
    // The separators keep their colour as a background colour, so they need it anew.
    for (ThemedSeparator* line : {contentSeparatorTop_, contentSeparatorBottom_}) line->restyle();
    Refresh();
    contentPanel_->Refresh();
    tray_->update();
}

void MainFrame::relabel() {
    sidebar_->relabel();
    bottomBar_->relabel();
    network_->relabel();
    targetView_->relabel();
    tray_->update();
    // New texts can have other widths, so the sizers run again before the repaint.
    Layout();
    Refresh();
}

void MainFrame::onClose(wxCloseEvent& event) {
    // A close that cannot be vetoed, such as Close(true), goes ahead without the question. The
    // Quit shortcut uses a plain Close() and is asked about.
    if (event.CanVeto() && !askYesNo(this, _("Quit Skerrywatch"), _("Are you sure you want to quit Skerrywatch?"))) {
        event.Veto();
        return;
    }
    if (config_) geometryKeeper_->save(*config_);
    // Skipping hands the event to the default handler, which destroys the frame; without it the
    // window would stay open.
    event.Skip();
}

}  // namespace ui
