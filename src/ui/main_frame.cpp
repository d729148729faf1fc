#include "ui/main_frame.h"

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <stdexcept>

#include "desktop/desktop_alarm_outputs.h"
#include "alerting/outage_alarm.h"
#include "desktop/status_icon.h"
#include "desktop/tray_icon.h"
#include "appearance/dip_scale.h"
#include "appearance/fonts.h"
#include "appearance/palette.h"
#include "appearance/theme_registry.h"
#include "config/app_config.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "ui/traffic_monitor.h"
#include "base/clock.h"
#include "scheduling/scan_scheduler.h"
#include "storage/database_manager.h"
#include "storage/target_registry.h"
#include "ui/card_accent.h"
#include "ui/card_page_view.h"
#include "ui/controls/circle_icon_button.h"
#include "ui/controls/page_indicator.h"
#include "ui/controls/pager_arrow_button.h"
#include "ui/controls/pulse_logo.h"
#include "ui/controls/sidebar_action_button.h"
#include "ui/controls/themed_separator.h"
#include "ui/controls/tooltip_style.h"
#include "ui/controls/window_chrome.h"
#include "ui/host_list_panel.h"
#include "ui/message_dialog.h"
#include "ui/metric_card.h"
#include "ui/result_texts.h"
#include "ui/scan_event_sink.h"
#include "ui/target_selection.h"
#include "ui/window_geometry_keeper.h"

namespace ui {
namespace {

constexpr const char* kSeparator = " \u2022 ";
constexpr std::int64_t kDaySeconds = 86400;
constexpr std::int64_t kWeekSeconds = 604800;

wxString fromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

wxIconBundle windowIcons() {
    wxIconBundle icons;
    for (int size : {16, 24, 32, 48, 64, 128}) icons.AddIcon(drawStatusIcon(size, 1));
    return icons;
}

}  // namespace

MainFrame::MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database)
    : MainFrame(std::move(config), std::move(database), TargetRegistry::instance(), systemClock()) {}

MainFrame::MainFrame(std::shared_ptr<AppConfig> config, std::shared_ptr<DatabaseManager> database,
                     TargetRegistry& registry, const Clock& clock, net::AdapterSource adapterSource)
    : wxFrame(nullptr, wxID_ANY, "Skerrywatch", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, "frame"),
      config_(std::move(config)),
      registry_(registry),
      clock_(clock),
      alarmOutputs_(std::make_unique<DesktopAlarmOutputs>(this)),
      database_(std::move(database)),
      adapterSource_(std::move(adapterSource)) {
    SetIcons(windowIcons());
    targets_ = registry_.targets();
    buildSidebar();
    buildContent();
    auto* frameSizer = new wxBoxSizer(wxHORIZONTAL);
    frameSizer->Add(sidebar_, 0, wxEXPAND);
    frameSizer->Add(contentPanel_, 1, wxEXPAND);
    SetSizer(frameSizer);
    fitInitialSize();

    if (targets_.empty()) {
        showNoTargets();
    } else {
        const std::size_t index = indexOfSavedHost(targets_, config_ ? config_->selectedHost() : std::string());
        hostList_->selectIndex(index);
        showTarget(index);
    }
    Bind(EVT_SCAN_RESULTS_READY, &MainFrame::onScanResults, this);
    initAdapters();
    bindScanPause();

    alarm_ = std::make_unique<OutageAlarm>(config_.get(), alarmOutputs_.get());
    applyAppearance();
    geometryKeeper_ = std::make_unique<WindowGeometryKeeper>(*this);
    geometryKeeper_->restore(config_.get());

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::onClose, this);
    Bind(wxEVT_ICONIZE, &MainFrame::onIconize, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &MainFrame::onSystemColours, this);
}

MainFrame::~MainFrame() {
    alarm_.reset();
    removeTrayIcon();
}

void MainFrame::buildSidebar() {
    sidebar_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    hostList_ = new HostListPanel(sidebar_, targets_);
    pulseLogo_ = new PulseLogo(sidebar_);
    addTargetButton_ = new SidebarActionButton(sidebar_, "+", _("Add target"), false);
    sidebarRowSeparator_ = new ThemedSeparator(sidebar_, wxHORIZONTAL);
    settingsButton_ = new SidebarActionButton(sidebar_, wxString::FromUTF8("\u2699"), _("Settings"), false);
    sidebarColumnSeparator_ = new ThemedSeparator(sidebar_, wxVERTICAL);
    colorsButton_ = new SidebarActionButton(sidebar_, wxString::FromUTF8("\u2756"), _("Colors"), true);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(settingsButton_, 1, wxEXPAND);
    buttonRow->Add(sidebarColumnSeparator_, 0, wxEXPAND);
    buttonRow->Add(colorsButton_, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(hostList_, 1, wxEXPAND);
    column->Add(pulseLogo_, 0, wxEXPAND);
    column->Add(addTargetButton_, 0, wxEXPAND);
    column->Add(sidebarRowSeparator_, 0, wxEXPAND);
    column->Add(buttonRow, 0, wxEXPAND);
    sidebar_->SetSizer(column);
    fitSidebarToLabels();

    wireHostList();
    addTargetButton_->setOnClick([this] { onAddTarget(); });
    settingsButton_->setOnClick([this] { openSettings(); });
    colorsButton_->setOnClick([this] { toggleColorsPopup(); });
}

void MainFrame::wireHostList() {
    hostList_->setOnSelect([this](std::uint64_t index) { showTarget(static_cast<std::size_t>(index)); });
    hostList_->setOnEdit([this](std::uint64_t index) { onEditTarget(static_cast<std::size_t>(index)); });
    hostList_->setOnDelete([this](std::uint64_t index) { onDeleteTarget(static_cast<std::size_t>(index)); });
}

void MainFrame::buildContent() {
    contentPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                                "panel");
    wxPanel* panel = contentPanel_;
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };

    cardPages_ = new CardPageView(panel, 3, 2, wxSize(284, 189));
    trafficCard_ = new MetricCard(panel, _("NETWORK INTERFACE"), 0);
    adapterCard_ = new MetricCard(panel, _("INTERFACE"), 2);
    trafficCard_->SetMinSize(wxSize(trafficCard_->GetMinSize().x, d(250)));
    adapterCard_->SetMinSize(wxSize(adapterCard_->GetMinSize().x, d(250)));
    adapterPrevButton_ = new PagerArrowButton(panel, wxLEFT);
    adapterNextButton_ = new PagerArrowButton(panel, wxRIGHT);
    adapterIndicator_ = new PageIndicator(panel);
    contentSeparatorTop_ = new ThemedSeparator(panel, wxHORIZONTAL);
    contentSeparatorBottom_ = new ThemedSeparator(panel, wxHORIZONTAL);
    versionLabel_ = new wxStaticText(panel, wxID_ANY, versionText());
    versionLabel_->SetFont(appearance::headlineFont(7, 700));
    logButton_ = new CircleIconButton(panel, wxString::FromUTF8("\u2261"), _("Application log"));
    helpButton_ = new CircleIconButton(panel, "?", _("Help"));
    aboutButton_ = new CircleIconButton(panel, "i", _("About Skerrywatch"));
    logButton_->setOnClick([this] { openLog(); });
    helpButton_->setOnClick([this] { openHelp(); });
    aboutButton_->setOnClick([this] { openAbout(); });

    auto* interfaceRow = new wxBoxSizer(wxHORIZONTAL);
    interfaceRow->Add(trafficCard_, 3, wxEXPAND | wxRIGHT, d(8));
    interfaceRow->Add(adapterCard_, 2, wxEXPAND);
    auto* pagerRow = new wxBoxSizer(wxHORIZONTAL);
    pagerRow->Add(adapterPrevButton_, 0, wxEXPAND);
    pagerRow->Add(interfaceRow, 1, wxEXPAND);
    pagerRow->Add(adapterNextButton_, 0, wxEXPAND);
    auto* network = new wxBoxSizer(wxVERTICAL);
    network->Add(pagerRow, 1, wxEXPAND);
    network->Add(adapterIndicator_, 0, wxEXPAND);

    auto* versionGroup = new wxBoxSizer(wxHORIZONTAL);
    versionGroup->AddStretchSpacer(1);
    versionGroup->Add(versionLabel_, 0, wxALIGN_CENTER_VERTICAL);
    auto* bottomBar = new wxBoxSizer(wxHORIZONTAL);
    bottomBar->SetMinSize(wxSize(-1, d(44)));
    bottomBar->AddStretchSpacer(1);
    bottomBar->Add(logButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, d(4));
    bottomBar->Add(helpButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, d(4));
    bottomBar->Add(aboutButton_, 0, wxALIGN_CENTER_VERTICAL);
    bottomBar->Add(versionGroup, 1, wxEXPAND);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(cardPages_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d(8));
    column->Add(contentSeparatorTop_, 0, wxEXPAND | wxLEFT | wxRIGHT, d(16));
    column->Add(network, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d(12));
    column->Add(contentSeparatorBottom_, 0, wxEXPAND | wxLEFT | wxRIGHT, d(16));
    column->Add(bottomBar, 0, wxEXPAND | wxLEFT | wxRIGHT, d(12));
    panel->SetSizer(column);
}

wxString MainFrame::versionText() const { return _("VERSION ") + SKERRYWATCH_VERSION; }

void MainFrame::fitInitialSize() {
    const wxSize fitting = GetSizer()->GetMinSize();
    SetMinSize(ClientToWindowSize(fitting));
    const wxSize wanted(static_cast<int>(appearance::dip(this, 1280)), static_cast<int>(appearance::dip(this, 780)));
    SetClientSize(wxSize(std::max(wanted.x, fitting.x), std::max(wanted.y, fitting.y)));
}

void MainFrame::showTarget(std::size_t index) {
    if (index >= targets_.size()) return;
    selectedTarget_ = index;
    const Target& target = targets_[index];
    if (config_) config_->setSelectedHost(target.hostname);

    forgetDetailCards();
    cardPages_->clearCards();
    uptimeCard_ = nullptr;
    serviceCards_.clear();
    cardIndexByService_.clear();
    historyByService_.clear();

    wxPanel* grid = cardPages_->gridPanel();
    uptimeCard_ = new MetricCard(grid, _("UPTIME"), accentForPosition(0));
    lastUptimeRefresh_ = 0;
    refreshUptimeCard(true);

    for (const Service& service : target.services) {
        const std::size_t n = serviceCards_.size();
        auto* card = new MetricCard(grid, fromUtf8(service.name), accentForPosition(n + 1));
        card->setAxisFormatter([](double x) { return fromUtf8(trFormat("%.0f ms", x)); });
        cardIndexByService_[service.name] = n;
        serviceCards_.push_back(card);
        card->setClickHandler([this, n] { openServiceDetail(n); });
        const std::vector<ScanResult> results =
            storedHistory(target.hostname, service.name, static_cast<int>(kHistoryLength));
        historyByService_[service.name] = historyFromResults(results);
        refreshServiceCard(service, target, results.empty() ? nullptr : &results.front());
    }

    std::vector<MetricCard*> cards{uptimeCard_};
    cards.insert(cards.end(), serviceCards_.begin(), serviceCards_.end());
    cardPages_->setCards(cards);
    contentPanel_->Layout();
    contentPanel_->Refresh();
}

std::vector<ScanResult> MainFrame::storedHistory(const std::string& hostname, const std::string& serviceName,
                                                int limit) {
    if (!database_) return {};
    try {
        return database_->recentResults(hostname, serviceName, limit);
    } catch (const std::invalid_argument& error) {
        // A damaged history row must not take the window down; the card starts empty.
        log(LogLevel::Error, "history of %s / %s could not be read: %s", hostname.c_str(), serviceName.c_str(),
            error.what());
        return {};
    }
}

void MainFrame::showNoTargets() {
    forgetDetailCards();
    cardPages_->clearCards();
    uptimeCard_ = nullptr;
    lastUptimeRefresh_ = 0;
    serviceCards_.clear();
    cardIndexByService_.clear();
    historyByService_.clear();
    selectedTarget_ = 0;
    contentPanel_->Layout();
    contentPanel_->Refresh();
}

void MainFrame::refreshServiceCard(const Service& service, const Target& target, const ScanResult* result) {
    const auto found = cardIndexByService_.find(service.name);
    if (found == cardIndexByService_.end() || found->second >= serviceCards_.size()) return;
    updateServiceCard(found->second, service.name,
                      fromUtf8(serviceSubtitle(target.hostname, service.protocol, service.port)), result);
}

void MainFrame::updateServiceCard(std::size_t cardIndex, const std::string& serviceName, const wxString& subtitle,
                                  const ScanResult* result) {
    MetricCard* card = serviceCards_[cardIndex];
    card->setValue(fromUtf8(statusText(result)), subtitle, result && result->status != ProbeStatus::Available);
    ChartSeries series;
    const auto history = historyByService_.find(serviceName);
    if (history != historyByService_.end()) series.values = history->second;
    series.accent = accentForPosition(cardIndex + 1);
    series.capacity = kHistoryLength;
    card->setSeries({series});
}

void MainFrame::refreshUptimeCard(bool force) {
    if (!uptimeCard_ || selectedTarget_ >= targets_.size()) return;
    if (!database_) {
        uptimeCard_->setUnavailable(_("no scan history available"));
        return;
    }
    const std::int64_t now = clock_.wallSeconds();
    if (!force && !uptimeRefreshDue(lastUptimeRefresh_, now)) return;
    lastUptimeRefresh_ = now;

    const std::string& hostname = targets_[selectedTarget_].hostname;
    const double allTime = database_->hostUptime(hostname, 0);
    const double lastDay = database_->hostUptime(hostname, now - kDaySeconds);
    const double lastWeek = database_->hostUptime(hostname, now - kWeekSeconds);
    if (allTime < 0) {
        uptimeCard_->setUnavailable(_("no scans recorded yet"));
        uptimeCard_->setRows({});
        return;
    }
    uptimeCard_->setValue(fromUtf8(percentText(allTime)), fromUtf8(hostname + kSeparator) + _("all time"), false);
    uptimeCard_->setRows({{tr("Last 24 hours"), percentText(lastDay)}, {tr("Last 7 days"), percentText(lastWeek)}});
    uptimeCard_->setGauge(allTime / 100, MetricCard::kHorizontalGauge);
}

void MainFrame::onScanResults(wxCommandEvent&) {
    if (!scheduler_) return;
    const std::vector<ScanResult> results = scheduler_->takeResults();
    alarm_->processResults(results, targets_);
    if (trayIcon_ && trayStateFor(alarm_->hasResults(), alarm_->outageCount()) != trayState_) updateTrayIcon();
    if (selectedTarget_ >= targets_.size()) return;

    // Every result reaches its history; each card is then redrawn once, with the
    // last result of the batch for it.
    const std::string& hostname = targets_[selectedTarget_].hostname;
    std::map<std::size_t, const ScanResult*> latestByCard;
    for (const ScanResult& result : results) {
        if (result.hostname != hostname) continue;
        const auto history = historyByService_.find(result.serviceName);
        if (history == historyByService_.end()) continue;
        appendHistory(history->second, historyValue(result));
        const auto card = cardIndexByService_.find(result.serviceName);
        if (card == cardIndexByService_.end() || card->second >= serviceCards_.size()) continue;
        latestByCard[card->second] = &result;
    }
    for (const auto& [cardIndex, result] : latestByCard) {
        updateServiceCard(cardIndex, result->serviceName,
                          fromUtf8(serviceSubtitle(result->hostname, result->protocol, result->port)), result);
    }
    if (latestByCard.empty()) return;
    refreshUptimeCard(false);
    contentPanel_->Refresh(false);
}

void MainFrame::reloadTargets(std::size_t wantedIndex) {
    targets_ = registry_.targets();
    hostList_->setTargets(targets_);
    if (targets_.empty()) {
        showNoTargets();
        return;
    }
    const std::size_t index = std::min(wantedIndex, targets_.size() - 1);
    hostList_->selectIndex(index);
    showTarget(index);
}

void MainFrame::onDeleteTarget(std::size_t index) {
    if (index >= targets_.size()) return;
    const std::string hostname = targets_[index].hostname;
    const wxString question = wxString::Format(_("Are you sure you want to delete target \"%s\"?"), fromUtf8(hostname));
    if (!askYesNo(this, _("Delete target"), question)) return;
    const int found = registry_.indexOfHostname(hostname);
    if (found < 0) return;
    registry_.removeTargetAt(found);
    reloadTargets(selectionAfterDelete(index, selectedTarget_));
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
    sidebar_->SetBackgroundColour(theme.Chrome());
    cardPages_->applyTheme();
    applyTitleBarColours(*this, theme.IsDark(), theme.Chrome(), theme.Text(), theme.Chrome());
    applyTooltipStyle(theme);

    versionLabel_->SetForegroundColour(scanningPaused_ ? theme.Warning() : theme.MutedText());
    versionLabel_->SetBackgroundColour(theme.Background());
    // The separators keep their colour as a background colour, so they need it anew.
    for (ThemedSeparator* line :
         {sidebarColumnSeparator_, sidebarRowSeparator_, contentSeparatorTop_, contentSeparatorBottom_})
        line->restyle();
    const std::vector<wxWindow*> windows = {
             this, sidebar_, contentPanel_, hostList_, pulseLogo_, addTargetButton_, settingsButton_, colorsButton_,
             adapterPrevButton_, adapterNextButton_, adapterIndicator_, versionLabel_, logButton_, helpButton_,
             aboutButton_, trafficCard_, adapterCard_};
    for (wxWindow* window : windows) window->Refresh();
    if (uptimeCard_) uptimeCard_->Refresh();
    for (MetricCard* card : serviceCards_) card->Refresh();
    updateTrayIcon();
}

void MainFrame::relabel() {
    settingsButton_->setLabel(_("Settings"));
    colorsButton_->setLabel(_("Colors"));
    addTargetButton_->setLabel(_("Add target"));
    logButton_->SetToolTip(_("Application log"));
    helpButton_->SetToolTip(_("Help"));
    aboutButton_->SetToolTip(_("About Skerrywatch"));
    versionLabel_->SetLabel(bottomBarText());
    versionLabel_->SetFont(appearance::headlineFont(7, 700));
    // The header of the targets without a group is a translated text.
    hostList_->setTargets(targets_);
    adapterCard_->setTitle(_("INTERFACE"));
    trafficCard_->setTitle(_("NETWORK INTERFACE"));
    if (selectedAdapter_ < adapters_.size()) fillAdapterCard(adapters_[selectedAdapter_]);
    else showNoAdapter();
    if (uptimeCard_) {
        uptimeCard_->setTitle(_("UPTIME"));
        refreshUptimeCard(true);
    }
    fitSidebarToLabels();
    updateTrayIcon();
    Layout();
    Refresh();
}

void MainFrame::restoreFromTray() {
    Show(true);
    Iconize(false);
    Raise();
}

void MainFrame::updateTrayIcon() {
    if (!config_) return;
    if (!config_->hideToTray()) {
        removeTrayIcon();
        return;
    }
    if (!trayIcon_) {
        trayIcon_ = std::make_unique<TrayIcon>();
        trayIcon_->Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { restoreFromTray(); });
        trayIcon_->setRestoreCallback([this] { restoreFromTray(); });
        trayIcon_->setExitCallback([this] {
            restoreFromTray();
            Close(false);
        });
    }
    int size = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, this);
    if (size < 1) size = static_cast<int>(appearance::dip(this, 16));
    trayState_ = alarm_ ? trayStateFor(alarm_->hasResults(), alarm_->outageCount()) : 0;
    const wxIcon icon = drawStatusIcon(size, trayState_);
    // Without a notification area (no tray on this desktop) the icon would be set
    // into nothing, and hiding the window would lose it.
    if (!icon.IsOk() || !wxTaskBarIcon::IsAvailable() || !trayIcon_->SetIcon(wxBitmapBundle(icon), trayTooltip())) {
        log(LogLevel::Error, "the notification area icon could not be set (size %d); minimizing to the tray is off",
            size);
        removeTrayIcon();
    }
}

void MainFrame::removeTrayIcon() {
    if (!trayIcon_) return;
    trayIcon_->RemoveIcon();
    trayIcon_.reset();
}

void MainFrame::onIconize(wxIconizeEvent& event) {
    if (event.IsIconized() && trayIcon_) {
        Hide();
        return;
    }
    event.Skip();
}

void MainFrame::onSystemColours(wxSysColourChangedEvent& event) {
    event.Skip();
    updateTrayIcon();
}

void MainFrame::onClose(wxCloseEvent& event) {
    if (event.CanVeto() && !askYesNo(this, _("Quit Skerrywatch"), _("Are you sure you want to quit Skerrywatch?"))) {
        event.Veto();
        return;
    }
    if (config_) geometryKeeper_->save(*config_);
    event.Skip();
}

}  // namespace ui
