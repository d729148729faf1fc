#pragma once

#include <wx/panel.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/scan_result.h"
#include "model/target.h"
#include "model/target_snapshot.h"
#include "outages/host_condition.h"
#include "ui/popup_reopen_guard.h"

class AppConfig;
class Clock;
class TargetRegistry;

namespace ui {

class ColorsPopup;
class HostListPanel;
class PulseLogo;
class SidebarActionButton;
class ThemedSeparator;

// The main window's left column: the host list, the logo and the commands below it
// (add a target, Settings, the Colors popup). It keeps the list of targets and which
// one is selected, and runs the host list's edit and delete commands itself.
class Sidebar : public wxPanel {
public:
    // `config` may be null. Dialogs open on the window the sidebar sits in.
    Sidebar(wxWindow* parent, std::shared_ptr<AppConfig> config, TargetRegistry& registry, const Clock& clock);
    ~Sidebar() override;

    // Told the target to show whenever the selection changes; null when no target is left.
    void setOnShowTarget(std::function<void(const Target*)> callback) { onShowTarget_ = std::move(callback); }
    void setOnOpenSettings(std::function<void()> callback) { onOpenSettings_ = std::move(callback); }
    // Told when the Colors popup changes the theme or its options.
    void setOnAppearanceChanged(std::function<void()> callback) { onAppearanceChanged_ = std::move(callback); }
    // Left and Right in the host list: -1 for the previous page of cards, +1 for the next.
    void setOnPageCards(std::function<void(int)> callback);

    // Where the host list's state marks and row tooltips come from; asked again by
    // `refreshHostStates` and whenever the targets change.
    using ConditionSource = std::function<HostCondition(const Target&)>;
    using TooltipSource = std::function<std::string(const Target&)>;
    void setHostStateSources(ConditionSource conditions, TooltipSource tooltips);
    void refreshHostStates();
    // Asks again only for the rows of the hosts these results are about.
    void refreshHostStates(const std::vector<ScanResult>& results);

    // Selects the target saved in the settings, or the first; shows nothing without targets.
    void showSavedTarget();
    // Reads the registry's targets again and selects `wantedIndex`, or the last one.
    void reloadTargets(std::size_t wantedIndex);
    void onAddTarget();
    void onDeleteTarget(std::size_t index);
    // The width the sidebar has unless long labels need more, in DIP (see AppConfig's limits).
    int baseWidth() const { return baseWidth_; }
    void setBaseWidth(int dip);
    // Keeps the base width in the settings, for the next start.
    void saveBaseWidth();
    void toggleColorsPopup();
    void closeColorsPopup();

    void applyTheme();
    void relabel();

    const TargetSnapshot& targets() const { return targets_; }
    std::size_t selectedTarget() const { return selectedTarget_; }
    HostListPanel* hostList() const { return hostList_; }
    SidebarActionButton* addTargetButton() const { return addTargetButton_; }
    SidebarActionButton* settingsButton() const { return settingsButton_; }
    SidebarActionButton* colorsButton() const { return colorsButton_; }
    ColorsPopup* colorsPopup() const { return colorsPopup_; }

private:
    void fitToLabels();
    void wireHostList();
    void showTarget(std::size_t index);
    void showNoTargets();
    void onEditTarget(std::size_t index);
    wxWindow* dialogParent();

    std::shared_ptr<AppConfig> config_;
    TargetRegistry& registry_;
    const Clock& clock_;
    TargetSnapshot targets_;
    std::size_t selectedTarget_ = 0;
    int baseWidth_;
    HostListPanel* hostList_ = nullptr;
    PulseLogo* pulseLogo_ = nullptr;
    SidebarActionButton* addTargetButton_ = nullptr;
    SidebarActionButton* settingsButton_ = nullptr;
    SidebarActionButton* colorsButton_ = nullptr;
    ThemedSeparator* columnSeparator_ = nullptr;
    ThemedSeparator* rowSeparator_ = nullptr;
    ColorsPopup* colorsPopup_ = nullptr;
    ColorsPopup* closingColorsPopup_ = nullptr;
    PopupReopenGuard colorsReopenGuard_{std::chrono::milliseconds(200)};
    std::function<void(const Target*)> onShowTarget_;
    std::function<void()> onOpenSettings_;
    std::function<void()> onAppearanceChanged_;
    ConditionSource conditionSource_;
    // The rows of each hostname, for the list `rowsIndexed_` names.
    std::unordered_map<std::string, std::vector<std::size_t>> rowsOfHost_;
    const void* rowsIndexed_ = nullptr;
};

}  // namespace ui
